#include "classic/doc_text.h"

#include <gtest/gtest.h>

#include "whole_text.h"

namespace nimbrell {
namespace {

using test_support::WholeText;

TEST(DocText, CutsTablesWithoutDisturbingWhatIsLeft) {
  DocText doc = test_support::DocTextOf(" abc<x>def<y>ghi");
  EXPECT_EQ(doc.Contiguous(4, 7), "<x>");
  doc.Cut(4, 7);
  EXPECT_EQ(WholeText(doc), " abcdef<y>ghi");
  EXPECT_EQ(doc.rest(), "def<y>ghi");
  doc.Cut(4, 10);  // through the rest
  EXPECT_EQ(WholeText(doc), " abcghi");
  EXPECT_EQ(doc.size(), 7u);
  EXPECT_EQ(doc.AroundHeadEnd(2), "bcgh");

  // Dropping the head keeps its last bytes in front of the untouched rest.
  EXPECT_EQ(doc.DropHead(2), 2u);
  EXPECT_EQ(WholeText(doc), "bcghi");
  EXPECT_EQ(doc.head_size(), 2u);
  EXPECT_EQ(doc.rest(), "ghi");
  EXPECT_EQ(doc.Contiguous(1, 4), "cgh");
  doc.Cut(1, 3);
  EXPECT_EQ(WholeText(doc), "bhi");
  EXPECT_EQ(doc.DropHead(5), 0u);  // more than the head keeps all of it
  EXPECT_EQ(WholeText(doc), "bhi");
}

}  // namespace
}  // namespace nimbrell
