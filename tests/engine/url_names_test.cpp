// The names a URL's tables are written under, and the charset taken from a
// Content-Type header.
#include <gtest/gtest.h>

#include <string>

#include "input/content_type.h"
#include "nimbrell/url_page.h"

namespace nimbrell {
namespace {

TEST(UrlNames, WhichArgumentsAreUrls) {
  EXPECT_TRUE(IsUrl("http://host/page.html"));
  EXPECT_TRUE(IsUrl("HTTPS://host/"));
  EXPECT_FALSE(IsUrl("ftp://host/page.html"));
  EXPECT_FALSE(IsUrl("http:/host/page.html"));
  EXPECT_FALSE(IsUrl("page.html"));
}

TEST(UrlNames, BaseNameIsTheLastSegmentMadeFitForAFileName) {
  const struct {
    std::string url;
    std::string baseName;
  } kCases[] = {
      {"https://host/a/report.html", "report"},
      {"https://host/a/report.html?page=2#top", "report"},
      {"https://host/a.b.htm", "a.b"},
      {"https://host/a/", "a"},
      {"https://host", "host"},
      {"https://host/", "host"},
      {"https://user@host:8080/?q", "host"},
      {"http://[::1]:8080/", "[::1]"},
      {"https://host/caf%C3%A9.html", "caf\xC3\xA9"},
      {"https://host/a%2Fb.html", "a_b"},
      {"https://host/..%2F..%2Fetc.html", "_.._etc"},
      {"https://host/.hidden.html", "hidden"},
      {"https://host/.html", "host"},
      {"https://host/%1B%5B2J%7F%C2%9B.html", "_[2J__"},
      {"https://host/100%25%zz.html", "100%%zz"},
      {"https://host/x%41", "xA"},  // an escape at the very end
      {"https://host/x%4", "x%4"},
      {"https://host/" + std::string(300, 'x') + ".html", std::string(200, 'x')},
      {"https://host/" + std::string(199, 'x') + "\xC3\xA9.html", std::string(199, 'x')},
  };
  for (const auto& c : kCases) EXPECT_EQ(UrlBaseName(c.url), c.baseName) << c.url;
}

// The page a URL names is the one a browser would fetch: "." and ".."
// segments and backslashes are read as in its path; the host is read in
// lower case and shown in its own letters.
TEST(UrlNames, BaseNameIsOfThePageTheUrlNames) {
  const struct {
    std::string url;
    std::string baseName;
  } kCases[] = {
      {"https://host/a/./", "a"},
      {"https://host/a/b/..", "a"},
      {"https://host/a/b/%2E%2E/", "a"},
      {"https://host/a\\b.html", "b"},
      {"https://HOST.Example/", "host.example"},
      {"https://b\xC3\xBC" "cher.example/", "b\xC3\xBC" "cher.example"},
      {"https://xn--bcher-kva.example/", "b\xC3\xBC" "cher.example"},
      {"http://[::1]/", "[::1]"},
      {"https://host:99999/x.html", "page"},
  };
  for (const auto& c : kCases) EXPECT_EQ(UrlBaseName(c.url), c.baseName) << c.url;
}

TEST(ContentType, CharsetParameter) {
  const struct {
    const char* header;
    const char* charset;
  } kCases[] = {
      {"text/html; charset=Shift_JIS", "Shift_JIS"},
      {"text/html;CHARSET= utf-8 ", "utf-8"},
      {"text/html; q=\"a;charset=x\"; charset=\"iso-8859-1\"", "iso-8859-1"},
      {"text/html; charset=\"a\\\"b\"", "a\"b"},
      {"text/html", ""},
      {"text/html; charsets=x", ""},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CharsetOfContentType(c.header), c.charset) << c.header;
}

}  // namespace
}  // namespace nimbrell
