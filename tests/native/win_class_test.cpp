#include "items/win_class.h"

#include <gtest/gtest.h>

#include <set>

#include "fake_file_system.h"

namespace {

using zarvik::EInOutError;
using zarvik::FakeFileSystem;
using Lines = std::set<std::string>;

// The list holds exactly these distinct lines.
void ExpectItemList(const Lines& lines) {
  // A failed ASSERT returns from this helper only, before the dereference below; the calling test
  // goes on.
  ASSERT_TRUE(WinClass::ItemList.has_value());
  // Equal counts plus every expected line found leave no room for an extra line.
  EXPECT_EQ(WinClass::ItemList->DistinctLines(), lines.size());
  for (const std::string& line : lines) EXPECT_TRUE(WinClass::ItemList->Contains(line)) << '"' << line << '"';
}

// ItemList is the program's one list; every test starts without one.
class WinClassTest : public testing::Test {
 protected:
  void SetUp() override { WinClass::ItemList.reset(); }
  void TearDown() override { WinClass::ItemList.reset(); }

  void Load(const std::string& contents) {
    files.files["items.itm"] = {contents};
    WinClass::LoadItemList("items.itm", files);
  }

  // The framework builds a new fixture object for each test, so files and counts start afresh.
  FakeFileSystem files;
};

TEST_F(WinClassTest, AbsentListNamesNoWindow) {
  EXPECT_FALSE(WinClass::ItemList.has_value());
  EXPECT_FALSE(WinClass::ItemListContains("ClockFrame", "Desk clock"));
  EXPECT_FALSE(WinClass::ItemListContains("", ""));
}

TEST_F(WinClassTest, ContainsExactlyTheWholeLines) {
  // The line "," is what makes an empty class name with an empty title match. The bare line feed
  // after "two" does not end its line, so "Edit" matches with "two\nlines" and not with "two".
  Load(
      "ClockFrame,Desk clock\r\n"
      "\r\n"
      "Notepad,a, b, c\r\n"
      " Spaced , title \r\n"
      "Dup,x\r\nDup,x\r\n"
      "Edit,two\nlines\r\n"
      ",\r\n");
  struct Case {
    const char* className;
    const char* title;
    bool contained;
  } cases[] = {
      {"ClockFrame", "Desk clock", true},
      {"clockframe", "Desk clock", false},
      {"ClockFrame", "desk clock", false},
      {"ClockFrame", "Desk clock ", false},
      {" ClockFrame", "Desk clock", false},
      {"ClockFrame", "Desk", false},
      {"ClockFrame,Desk", "clock", false},
      {"Notepad", "a, b, c", true},
      {"Notepad,a", " b, c", true},  // the line is whole: where the comma splits it does not matter
      {" Spaced ", " title ", true},
      {"Spaced", "title", false},
      {"Dup", "x", true},
      {"Edit", "two\nlines", true},
      {"", "", true},
      {"Edit", "two", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.className << "\" \"" << c.title << '"');
    EXPECT_EQ(WinClass::ItemListContains(c.className, c.title), c.contained);
  }
}

TEST_F(WinClassTest, EmptyLinesNeverMatch) {
  Load("\r\n\r\n");
  ExpectItemList({""});
  // A lookup puts a comma between class name and title, so even two empty texts look for "," and
  // not for the empty line that the list does hold.
  EXPECT_FALSE(WinClass::ItemListContains("", ""));
}

TEST_F(WinClassTest, LoadsTheLinesAcrossReads) {
  // With three bytes a read, the third read ends in a carriage return and the fourth starts with
  // its line feed, so a line end split between reads must still count as one. The last line,
  // "C,3", has no line end and must be kept too.
  files.readSize = 3;
  Load("B,2\r\nA,1\r\nB,2\r\nC,3");
  ExpectItemList({"B,2", "A,1", "C,3"});
  EXPECT_EQ(files.openCount, 1);
  EXPECT_EQ(files.closeCount, 1);
}

TEST_F(WinClassTest, EmptyFileGivesAnEmptyList) {
  Load("");
  // An empty file still makes a list, unlike a missing one, which leaves ItemList without a value.
  ExpectItemList({});
  EXPECT_FALSE(WinClass::ItemListContains("A", "1"));
}

TEST_F(WinClassTest, SecondLoadReplacesTheFirstList) {
  Load("A,1\r\nB,2\r\n");
  Load("B,2\r\nC,3\r\n");
  ExpectItemList({"B,2", "C,3"});
  EXPECT_FALSE(WinClass::ItemListContains("A", "1"));
  EXPECT_TRUE(WinClass::ItemListContains("C", "3"));
}

TEST_F(WinClassTest, MissingFileOrFolderLeavesTheListAsItWas) {
  files.files["folder"] = {"", true};
  for (const char* path : {"missing.itm", "folder"}) {
    SCOPED_TRACE(path);
    // Both starting points are tried for each path: no list must stay no list, and a loaded list
    // must stay loaded.
    WinClass::ItemList.reset();
    WinClass::LoadItemList(path, files);
    EXPECT_FALSE(WinClass::ItemList.has_value());

    Load("A,1\r\n");
    WinClass::LoadItemList(path, files);
    ExpectItemList({"A,1"});
  }
  // The two opens are those of Load, once for each path; the missing file and the folder were
  // never opened.
  EXPECT_EQ(files.openCount, 2);
}

// A device, a pipe or the console that passed the existence test is no file either: nothing is read
// and nothing reported.
TEST_F(WinClassTest, ADeviceLeavesTheListAsItWas) {
  Load("A,1\r\n");
  FakeFileSystem::File device{"B,2\r\n"};
  device.isDevice = true;
  files.files["CON"] = device;
  WinClass::LoadItemList("CON", files);
  ExpectItemList({"A,1"});
}

TEST_F(WinClassTest, FailureToOpenLeavesANewEmptyList) {
  Load("A,1\r\n");
  files.files["locked.itm"] = {"B,2\r\n", false, 5};
  try {
    WinClass::LoadItemList("locked.itm", files);
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 5);
    EXPECT_STREQ(error.what(), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
  }
  // The earlier list is already gone when opening fails: neither its "A,1" nor the locked file's
  // "B,2" is there.
  ExpectItemList({});
  EXPECT_FALSE(WinClass::ItemListContains("A", "1"));
}

TEST_F(WinClassTest, FailureMidReadKeepsTheLinesReadAndClosesTheFile) {
  FakeFileSystem::File file{"A,1\r\nB,2\r\nC,3\r\n"};
  // Two lines of five bytes each and then "C,": the unfinished third line must not enter the list.
  file.readErrorAfter = 12;  // inside the third line
  file.readError = 23;
  files.files["bad.itm"] = file;
  try {
    WinClass::LoadItemList("bad.itm", files);
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 23);
    EXPECT_STREQ(error.what(), "I/O ｴﾗｰ (23)");
  }
  ExpectItemList({"A,1", "B,2"});
  EXPECT_EQ(files.closeCount, 1);
}

TEST_F(WinClassTest, FailureToCloseIsReportedAfterTheWholeFile) {
  FakeFileSystem::File file{"A,1\r\nB,2"};
  // The read itself succeeds, so the unterminated last line "B,2" must be in the list although
  // closing then throws.
  file.closeError = 6;
  files.files["items.itm"] = file;
  EXPECT_THROW(WinClass::LoadItemList("items.itm", files), EInOutError);
  ExpectItemList({"A,1", "B,2"});
}

TEST_F(WinClassTest, StopsReadingAtCtrlZ) {
  FakeFileSystem::File file{
      "A,1\r\nB,\x1A"
      "2\r\nC,3\r\n"};
  file.readErrorAfter = 10;  // past the Ctrl-Z: never reached
  file.readError = 23;
  files.files["items.itm"] = file;
  WinClass::LoadItemList("items.itm", files);
  ExpectItemList({"A,1", "B,"});
}

// A file larger than the memory the program can have: the system's words for that, and the list that
// was there before stays, rather than an empty or partial one.
TEST_F(WinClassTest, RunningOutOfMemoryKeepsTheEarlierListAndSaysSo) {
  Load("A,1\r\n");
  FakeFileSystem::File huge{"B,2\r\n"};
  huge.outOfMemory = true;
  files.files["huge.itm"] = huge;
  try {
    WinClass::LoadItemList("huge.itm", files);
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 8);
    EXPECT_STREQ(error.what(), "I/O ｴﾗｰ (8)");
  }
  ExpectItemList({"A,1"});
  // Load opened and closed a file as well, so the two counts are compared with each other and not
  // with a fixed number.
  EXPECT_EQ(files.closeCount, files.openCount) << "the file is closed";
}

}  // namespace
