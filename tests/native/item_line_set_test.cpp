#include "items/item_line_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace zarvik {
namespace {

void AddLine(ItemLineSet& set, std::string_view line, std::size_t pieces = 1) {
  const std::size_t piece = line.size() / pieces + 1;
  for (std::size_t at = 0; at < line.size(); at += piece) set.AppendToLine(line.substr(at, piece));
  set.EndLine();
}

// Lines of every length from empty to long, many of them repeated, in pieces as the reader hands them
// over: the set answers exactly as a set of the whole lines does, also for what is not in it.
TEST(ItemLineSet, AnswersAsASetOfTheLinesDoes) {
  ItemLineSet set;
  std::set<std::string> reference;
  std::uint32_t seed = 7;
  for (int i = 0; i < 60000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = (seed >> 8) % 7 == 0 ? (seed >> 12) % 300 : (seed >> 12) % 6;
    std::string line;
    for (std::size_t j = 0; j < length; ++j) line += static_cast<char>("ab,\n\x1A\x83 "[(seed >> (j % 20)) % 7]);
    AddLine(set, line, 1 + (seed >> 4) % 3);
    reference.insert(line);
  }
  set.ShrinkToFit();
  EXPECT_EQ(set.DistinctLines(), reference.size());
  for (const std::string& line : reference) {
    ASSERT_TRUE(set.Contains(line)) << '"' << line << '"';
    for (const std::string& other : {line + "a", line + " ", "a" + line, line.substr(0, line.size() / 2) + "x"})
      ASSERT_EQ(set.Contains(other), reference.count(other) == 1) << '"' << other << '"';
  }
}

// The lines are kept each followed by a CR, which no line holds: a key with a CR must not be taken
// for one line, its end and the next one.
TEST(ItemLineSet, AKeyWithACarriageReturnIsNeverALine) {
  ItemLineSet set;
  AddLine(set, "ab");
  AddLine(set, "X");
  AddLine(set, "");
  EXPECT_TRUE(set.Contains("ab"));
  for (const char* key : {"ab\rX", "ab\r", "\r", "ab\rX\r"}) EXPECT_FALSE(set.Contains(key)) << key;
}

}  // namespace
}  // namespace zarvik
