#pragma once

// A folder of files a run wrote, compared with a folder of the files it
// should have written.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "recording_view.h"

namespace nimbrell::test_support {

// The regular files of the folder, by name, with their bytes.
inline std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// Both ways: a missing file and an extra one fail alike.
inline void ExpectSameFiles(const std::filesystem::path& actualDir,
                            const std::filesystem::path& expectedDir) {
  const auto actual = FilesIn(actualDir);
  const auto wanted = FilesIn(expectedDir);
  for (const auto& [name, bytes] : wanted) {
    ASSERT_TRUE(actual.contains(name)) << name << " was not written";
    EXPECT_EQ(actual.at(name), bytes) << name;
  }
  for (const auto& [name, bytes] : actual) {
    EXPECT_TRUE(wanted.contains(name)) << name << " was written but not expected:\n" << bytes;
  }
}

// The view's entries, one a line, as a fixture's `entries` file holds them.
inline std::string EntriesText(const RecordingView& view) {
  std::string entries;
  for (const std::string& entry : view.entries) entries += entry + "\n";
  return entries;
}

}  // namespace nimbrell::test_support
