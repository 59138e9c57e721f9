// nimbrell-convert: writes every table of an HTML file to a text file of its
// own, from scripts and terminals.
#include "command_line.h"
#include "file_runs.h"
#include "process_setup.h"

int main(int argc, char** argv) {
  nimbrell::ReserveStandardStreams();
  nimbrell::InstallSignalHandlers();
  nimbrell::KeepFreedMemoryBetweenPages();
  nimbrell::Options options;
  if (const auto status = nimbrell::ParseArguments(argc, argv, options)) return *status;
  return nimbrell::ConvertFiles(options);
}
