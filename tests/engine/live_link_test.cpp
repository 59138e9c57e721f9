// Which links of a table's cells become hyperlinks in a workbook.

#include <gtest/gtest.h>

#include <string>

#include "output/live_link.h"

namespace nimbrell {
namespace {

TEST(LiveLink, WebMailAndFtpLinksTheLibraryTakesAreLive) {
  const std::string longPath(2059, 'a');
  const struct {
    std::string url;
    bool live;
  } kCases[] = {
      {"http://example.org/", true},
      {"HTTPS://example.org/a?b=c#d", true},
      {"ftp://files.example.org/x.zip", true},
      {"MailTo:someone@example.org", true},
      {"https://example.org/" + longPath, true},                // 2,079 bytes: the limit
      {"https://example.org/" + longPath + "b", false},         // one past it
      {"https://example.org/" + std::string(700, ' '), false},  // escaped thrice as long
      {"https://example.org/?q=external:x", false},  // the library would make it a file link
      {"https://example.org/internal:x", false},
      {"http://", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/plain,x", false},
      {"tel:+123", false},
      {"/relative/page.htm", false},
      {"", false},
  };
  for (const auto& [url, live] : kCases) EXPECT_EQ(IsLiveLink(url), live) << url.substr(0, 40);
}

}  // namespace
}  // namespace nimbrell
