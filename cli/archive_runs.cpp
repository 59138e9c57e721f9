#include "archive_runs.h"
#include "message_prefix.h"

#include <stdexcept>

#include "nimbrell/front_end.h"
#include "nimbrell/url_page.h"
#include "nimbrell/warc.h"
#include "process_setup.h"

namespace nimbrell {
namespace {

std::string PlaceOf(const std::string& file, std::uint64_t offset) {
  return ShownFileName(file) + "@" + std::to_string(offset);
}

// A record that could not be read: told, and a row of the index.
void TellRecordFailure(const std::string& file, const WarcRecordFailure& failure,
                       const ArchiveRun& run) {
  const std::string place = PlaceOf(file, failure.offset());
  std::fprintf(run.err, "%s%s: %s\n", kMessagePrefix, ShownText(place).c_str(),
               ShownText(failure.what()).c_str());
  std::fflush(run.err);
  if (run.index == nullptr) return;
  PageIndex recordIndex(place, run.fileFolder, run.oneDocument);
  recordIndex.Fail(FailureReport{failure.what(), 0, {}, {}});
  run.index->Take(recordIndex);
}

struct RecordResult {
  RunOutcome outcome = RunOutcome::Finished;
  std::size_t tables = 0;
};

// Converts the page in hand; its lines go out once its record is finished.
RecordResult ConvertRecord(const std::string& file, WarcArchive& archive, const std::string& folder,
                           const ArchiveRun& run, const RunOptions& options) {
  const std::string place = PlaceOf(file, archive.record().offset);
  TerminalView view(run.mode, place, run.out, run.err, run.showProgress);
  PageIndex recordIndex(place, run.fileFolder, run.oneDocument);
  if (run.index != nullptr) view.KeepIndex(&recordIndex);
  RecordResult result{ConvertPage(archive.page(), folder, view, options), 0};
  view.Finish();
  result.tables = view.tables();
  try {
    archive.FinishRecord();
  } catch (const WarcRecordFailure& failure) {
    // A run that failed has told why already.
    if (result.outcome == RunOutcome::Finished) {
      view.Tell(ShownText(failure.what()));
      recordIndex.Fail(FailureReport{failure.what(), 0, {}, {}});
      result.outcome = RunOutcome::Failed;
    }
  }
  const WarcRecord& record = archive.record();
  if (result.outcome == RunOutcome::Finished && !record.truncated.empty()) {
    view.Tell("the record is cut short in the archive (WARC-Truncated: " +
              ShownText(record.truncated) + "); its page is converted as far as it goes");
  }
  if (run.lines != nullptr) {
    if (result.outcome == RunOutcome::Finished) {
      run.lines->EndPage(LinesPageOf(file, record));
    } else {
      run.lines->DropPage();
    }
  }
  if (result.outcome == RunOutcome::Stopped) recordIndex.Stop();
  if (run.index != nullptr) run.index->Take(recordIndex);
  return result;
}

}  // namespace

JsonLinesPage LinesPageOf(const std::string& file, const WarcRecord& record) {
  JsonLinesPage page{.page = ShownFileName(file), .url = record.targetUri};
  page.warc = JsonLinesPage::Record{.file = ShownFileName(file),
                                    .offset = record.offset,
                                    .length = record.length,
                                    .recordId = record.recordId,
                                    .date = record.date,
                                    .truncated = record.truncated};
  if (record.status != 0) page.status = record.status;
  return page;
}

ArchiveOutcome ConvertArchive(const std::string& file, const std::string& folder,
                              const ArchiveRun& run, TerminalView& fileView,
                              const RunOptions& options) {
  ArchiveOutcome result;
  std::optional<WarcArchive> archive;
  try {
    archive.emplace(file);
  } catch (const std::runtime_error& error) {
    fileView.Tell(ShownText(error.what()));
    if (run.index != nullptr) run.index->Fail(FailureReport{error.what(), 0, {}, {}});
    result.outcome = RunOutcome::Failed;
    return result;
  }
  for (;;) {
    if (StopSignal() != 0) {
      // Between two records: the archive's own row says so.
      if (run.index != nullptr) {
        PageIndex stop(ShownFileName(file), run.fileFolder);
        stop.Stop();
        run.index->Take(stop);
      }
      result.outcome = RunOutcome::Stopped;
      return result;
    }
    bool more = false;
    try {
      more = archive->Next();
    } catch (const WarcRecordFailure& failure) {
      TellRecordFailure(file, failure, run);
      result.outcome = RunOutcome::Failed;
      continue;
    }
    if (!more) return result;
    const RecordResult record = ConvertRecord(file, *archive, folder, run, options);
    result.tables += record.tables;
    if (record.outcome == RunOutcome::Stopped) {
      result.outcome = RunOutcome::Stopped;
      return result;
    }
    if (record.outcome != RunOutcome::Finished) result.outcome = RunOutcome::Failed;
  }
}

}  // namespace nimbrell
