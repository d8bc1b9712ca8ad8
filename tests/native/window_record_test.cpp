#include "winlist/window_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvik {
namespace {

TEST(HandleText, IsEightUpperCaseDigitsZeroFilled) {
  struct Case {
    std::uint32_t handle;
    const char* text;
  } cases[] = {
      {0x1A0, "000001A0"},     {0x2A04E6, "002A04E6"}, {0x8001002C, "8001002C"},
      {0xFFFFFFFF, "FFFFFFFF"}, {0, "00000000"},        {0xABCDEF01, "ABCDEF01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HandleText(c.handle), c.text);
    EXPECT_EQ(ParseHandleText(c.text), c.handle);
  }
}

TEST(ParseHandleText, ReadsEitherLetterCase) {
  struct Case {
    const char* text;
    std::uint32_t handle;
  } cases[] = {
      {"000001a0", 0x1A0}, {"abcdef01", 0xABCDEF01}, {"AbCdEf01", 0xABCDEF01}, {"1a0", 0x1A0}, {"0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseHandleText(c.text), c.handle);
  }
}

TEST(ParseHandleText, RefusesWhatIsNotOneToEightHexDigits) {
  const char* texts[] = {"", "123456789", "0x1A0", "-1", "+1", " 1A0", "1A0 ", "1G0", "000001A0h"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseHandleText(text), std::nullopt);
  }
}

TEST(WindowRow, ARecordReadsBackFromItsRowAndMissingSubItemsReadEmpty) {
  const WindowRecord record{"Title, with a comma", "Cls", "0000002A"};
  EXPECT_EQ(SubItemsOf(record), (std::vector<std::string>{"Cls", "0000002A"}));
  EXPECT_EQ(RecordOfRow(record.title, SubItemsOf(record)), record);
  struct Case {
    const char* name;
    std::vector<std::string> subItems;
    WindowRecord read;
  } cases[] = {
      {"no sub-items", {}, {"T", "", ""}},
      {"class only", {"C"}, {"T", "C", ""}},
      {"one too many", {"C", "H", "extra"}, {"T", "C", "H"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRecord read = RecordOfRow("T", c.subItems);
    EXPECT_EQ(read.title, c.read.title);
    EXPECT_EQ(read.className, c.read.className);
    EXPECT_EQ(read.handleText, c.read.handleText);
  }
  const std::string caption = "T";
  const std::vector<std::string> subItems = {"C", "H"};
  EXPECT_EQ(&RowText(caption, subItems, 0), &caption) << "the caption itself, not a copy";
  EXPECT_EQ(RowText(caption, subItems, -1), "T");
  EXPECT_EQ(RowText(caption, subItems, 1), "C");
  EXPECT_EQ(RowText(caption, subItems, 2), "H");
  EXPECT_EQ(RowText(caption, subItems, 3), "");
}

}  // namespace
}  // namespace zarvik
