#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference_scans.h"

namespace nimbrell {
namespace {

using test_support::FindIllFormedBySequence;
using test_support::FindLineEndOrIllFormedBySequence;

// The answers, as offsets, of both ways of scanning, with and without
// stopping at line ends.
void ExpectSameAnswer(const std::string& text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  ASSERT_EQ(FindLineEndOrIllFormed(begin, end) - begin,
            FindLineEndOrIllFormedBySequence(begin, end) - begin)
      << testing::PrintToString(text);
  ASSERT_EQ(FindIllFormed(begin, end) - begin, FindIllFormedBySequence(begin, end) - begin)
      << testing::PrintToString(text);
}

// Bytes that stand for every class a scan tells apart: ASCII, line ends,
// continuation bytes around the bounds of second bytes, every kind of lead.
const std::vector<unsigned char> kProbes = {0x00, 0x0A, 0x0D, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                            0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC,
                                            0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};

// Every pair of bytes, and every three and four bytes of the probes, at the
// places around the edges of sixteen-byte blocks, in ASCII text.
TEST(FindLineEndOrIllFormed, AnswersAsTheScanBySequenceForEveryShortSequence) {
  std::vector<std::string> sequences;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) sequences.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  for (unsigned char a : kProbes) {
    for (unsigned char b : kProbes) {
      for (unsigned char c : kProbes) {
        sequences.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        for (unsigned char d : kProbes) {
          sequences.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                               static_cast<char>(d)});
        }
      }
    }
  }
  for (const std::size_t at : {0, 1, 12, 13, 14, 15, 16, 29}) {
    for (const std::string& sequence : sequences) {
      std::string text(at, 'x');
      text += sequence;
      text.append(40 - at, 'y');
      ExpectSameAnswer(text);
      // And at the very end, where a sequence may be cut.
      ExpectSameAnswer(std::string(at + 16, 'x') + sequence);
    }
  }
}

// Long runs of mixed characters, with the odd ill-formed byte or line end.
TEST(FindLineEndOrIllFormed, AnswersAsTheScanBySequenceInMixedText) {
  const std::vector<std::string> pieces = {
      "a",        "text ",        "\xC3\xA9",     "\xE6\x97\xA5",    "\xF0\x9F\x98\x80",
      "\xD0\x96", "\xE2\x82\xAC", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"};
  const std::vector<std::string> faults = {"\n",       "\r",           "\x80", "\xC3",
                                           "\xE2\x82", "\xED\xA0\x80", "\xF5", "\xC0\xAF"};
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = std::uniform_int_distribution<int>(1, 80)(random);
    for (int i = 0; i < length; ++i) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    if (round % 3 != 0) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
      text.insert(at,
                  faults[std::uniform_int_distribution<std::size_t>(0, faults.size() - 1)(random)]);
    }
    ExpectSameAnswer(text);
  }
}

}  // namespace
}  // namespace nimbrell
