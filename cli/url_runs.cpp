#include "url_runs.h"

#include "url_fetch.h"

namespace nimbrell {
namespace {

// The terminal view, but for the failure of the download itself, which is
// told as it is.
class UrlRunView final : public RunView {
 public:
  UrlRunView(TerminalView& view, const UrlReader& reader) : view_(view), reader_(reader) {}

  void ShowLineCount(std::int64_t lines) override { view_.ShowLineCount(lines); }
  void ClearResults() override { view_.ClearResults(); }
  void AddResult(const std::string& text, const std::string& fileName) override {
    view_.AddResult(text, fileName);
  }
  void SetResult(std::size_t index, std::string& text) override { view_.SetResult(index, text); }
  void SetBusy(bool on) override { view_.SetBusy(on); }
  Answer Confirm(const MissingOutputDirectory& question) override {
    return view_.Confirm(question);
  }
  void Report(const FailureReport& failure) override {
    if (reader_.failure()) {
      view_.Tell(*reader_.failure());
    } else {
      view_.Report(failure);
    }
  }
  void NoteCutTable(const CutTable& table) override { view_.NoteCutTable(table); }
  bool Yield() override { return view_.Yield(); }
  SeparatorMode CurrentSeparatorMode() override { return view_.CurrentSeparatorMode(); }

 private:
  TerminalView& view_;
  const UrlReader& reader_;
};

}  // namespace

RunOutcome ConvertUrl(const std::string& url, const std::string& outputDir, TerminalView& view,
                      const RunOptions& options) {
  UrlReader reader(url, UrlLimitsFromEnvironment());
  UrlRunView urlView(view, reader);
  return ConvertPage(reader, outputDir, urlView, options);
}

}  // namespace nimbrell
