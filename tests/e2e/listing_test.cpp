// What the window list shows, read back from the running program: which windows are listed and with
// which texts, with and without an item file on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "driver.h"

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

std::vector<ListRow> RowsOfWindow(const std::vector<ListRow>& rows, HWND window) {
  std::vector<ListRow> found;
  std::string handle = HandleTextOf(window);
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(found),
               [&](const ListRow& row) { return row.handleText == handle; });
  return found;
}

// Every row, whatever window it stands for, is a record the listing may produce.
void ExpectWellFormed(const std::vector<ListRow>& rows) {
  for (const ListRow& row : rows) EXPECT_EQ(RowDefect(row), "") << row.title << " / " << row.className;
}

struct ListingCase {
  FixtureWindow window;
  std::optional<std::string> listedTitle;  // empty: the window is left out
};

const std::string kLongTitle = std::string(250, 'L') + "12345" + "cut off";

const std::vector<ListingCase> kListingCases = {
    {{"plain title", "ListingPlain"}, "plain title"},
    {{"hidden window", "ListingHidden", Mode::hidden}, "hidden window"},
    {{"maximized window", "ListingMaximized", Mode::maximized}, "maximized window"},
    {{"window that never answers", "ListingHung", Mode::hung}, "window that never answers"},
    {{"", "ListingUntitled"}, std::nullopt},
    {{"", "ListingUntitledHidden", Mode::hidden}, std::nullopt},
    {{"input method look-alike", "IME2"}, "input method look-alike"},
    {{kMainCaption, "ListingOwnTitle"}, std::nullopt},
    {{kMainCaption, "ListingOwnTitleHidden", Mode::hidden}, std::nullopt},
    {{"zarvik ver " ZARVIK_VERSION, "ListingOwnTitle"}, "zarvik ver " ZARVIK_VERSION},
    {{kMainCaption + std::string(" "), "ListingOwnTitle"}, kMainCaption + std::string(" ")},
    {{kLongTitle, "ListingLong"}, kLongTitle.substr(0, 255)},
    {{"bytes \r\n \" % ^ \x1A \x80\xE9\xFF", "ListingBytes"}, "bytes \r\n \" % ^ \x1A \x80\xE9\xFF"},
    {{"comma, in the title", "Listing,Comma"}, "comma, in the title"},
    // Double-byte texts under a Japanese system: trail bytes 0x5C and 0x7C, one of them last.
    {{std::string(kSo) + kFuto + kHyo + kJi, std::string("ListingJa") + kSo + kHyo},
     std::string(kSo) + kFuto + kHyo + kJi},
    {{std::string(kPo) + kInto + " | " + kHyo, std::string("ListingJa") + kPo},
     std::string(kPo) + kInto + " | " + kHyo},
};

TEST(Listing, WithoutArgumentsListsEveryAdmittedWindowAsItIs) {
  std::vector<FixtureWindow> windows;
  for (const ListingCase& listing : kListingCases) windows.push_back(listing.window);
  Fixture fixture({.windows = windows});
  Zarvik zarvik;
  std::vector<ListRow> rows = zarvik.List().Rows();

  for (std::size_t i = 0; i < kListingCases.size(); ++i) {
    const ListingCase& listing = kListingCases[i];
    SCOPED_TRACE("fixture window \"" + listing.window.title.substr(0, 40) + "\" of class " + listing.window.className);
    std::vector<ListRow> found = RowsOfWindow(rows, fixture.Windows()[i]);
    if (!listing.listedTitle) {
      EXPECT_TRUE(found.empty()) << "listed, but should be left out";
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(HexBytes(found[0].title), HexBytes(AnsiRoundTrip(*listing.listedTitle)));
    EXPECT_EQ(HexBytes(found[0].className), HexBytes(listing.window.className));
  }
  ExpectWellFormed(rows);

  // The program's own windows bear the application title; the system's input-method windows are
  // real candidates that must be left out (there is at least the one of the program's own thread).
  bool imeSeen = false;
  for (HWND window : TopLevelWindows()) {
    bool own = WindowProcessId(window) == zarvik.process().Id() && WindowTextBytes(window) == kMainCaption;
    bool ime = ClassNameBytes(window) == "IME" && !WindowTextBytes(window).empty();
    imeSeen = imeSeen || ime;
    if (own || ime) {
      EXPECT_TRUE(RowsOfWindow(rows, window).empty()) << "listed: " << WindowTextUtf8(window);
    }
  }
  EXPECT_TRUE(imeSeen) << "no titled input-method window to test against";
  EXPECT_TRUE(RowsOfWindow(rows, zarvik.MainWindow()).empty());
  EXPECT_EQ(zarvik.Close(), 0u);
}

// Windows named by the item files below, and one named by none.
const std::vector<FixtureWindow> kRestrictedWindows = {
    {"first named", "RestrictedA"},
    {"second named, hidden", "RestrictedB", Mode::hidden},
    {"named only in the other file", "RestrictedC"},
    {"lone\nline feed", "RestrictedD"},
    {"named by no file", "RestrictedE"},
    {std::string(kSo) + kHyo, std::string("Restricted") + kPo},
};

struct ItemFile {
  const char* name;
  std::string bytes;
};

const std::vector<ItemFile> kItemFiles = {
    {"names.itm",
     "RestrictedA,first named\r\nRestrictedB,second named, hidden\r\nRestrictedD,lone\nline feed\r\nNobody,no "
     "window\r\n"},
    {"other names.itm", "RestrictedC,named only in the other file\r\n"},
    {"cut short.itm", "RestrictedA,first named\r\n\x1ARestrictedB,second named, hidden\r\n"},
    {"wrong case.itm",
     "restricteda,first named\r\nRestrictedB,Second named, hidden\r\nRestrictedC, named only in the other file\r\n"},
    {"double-byte.itm", std::string("Restricted") + kPo + "," + kSo + kHyo + "\r\n"},
};

// A reader in another process whose buffer is too small gets the row's texts cut to fit, as with any
// list view, rather than nothing.
TEST(Listing, AReaderWithASmallBufferGetsTheTextsCut) {
  Fixture fixture({.windows = {{"Desk clock of the small buffer", "ZvSmallBuffer"}}});
  Zarvik zarvik;
  const std::vector<ListRow> rows = RowsOfWindow(zarvik.List().Rows(), fixture.Windows()[0]);
  ASSERT_EQ(rows.size(), 1u);
  int row = -1;
  for (int i = 0, count = zarvik.List().Count(); i < count && row < 0; ++i)
    if (zarvik.List().ItemText(i, 2) == HandleTextOf(fixture.Windows()[0])) row = i;
  ASSERT_GE(row, 0);
  struct Case {
    int column, bufferSize;
    std::string expected;
  } cases[] = {
      {0, 5, "Desk"}, {0, 2, "D"}, {0, 1, ""}, {1, 6, "ZvSma"}, {2, 5, HandleTextOf(fixture.Windows()[0]).substr(0, 4)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zarvik.List().ItemText(row, c.column, c.bufferSize), c.expected)
        << "column " << c.column << ", buffer of " << c.bufferSize;
  EXPECT_EQ(zarvik.Close(), 0u);
}

struct RestrictedCase {
  const char* name;
  std::vector<const char*> argumentFiles;  // item files in the folder; a name not among them is missing
  std::vector<int> listed;                 // indexes into kRestrictedWindows
};

class RestrictedListing : public testing::TestWithParam<RestrictedCase> {};

TEST_P(RestrictedListing, ListsOnlyTheWindowsTheFirstArgumentNames) {
  const RestrictedCase& restricted = GetParam();
  // Blanks in the folder's name: the path reaches the program quoted and must arrive whole.
  std::string folder = ScratchFolder("restricted listing\\item files");
  for (const ItemFile& file : kItemFiles) std::ofstream(folder + "\\" + file.name, std::ios::binary) << file.bytes;
  std::vector<std::string> arguments;
  for (const char* name : restricted.argumentFiles) arguments.push_back(folder + "\\" + name);

  Fixture fixture({.windows = kRestrictedWindows});
  Zarvik zarvik(arguments);
  std::vector<ListRow> rows = zarvik.List().Rows();
  std::vector<std::string> listedTitles, expectedTitles;
  for (const ListRow& row : rows) listedTitles.push_back(row.title);
  for (int index : restricted.listed) expectedTitles.push_back(kRestrictedWindows[index].title);
  std::sort(listedTitles.begin(), listedTitles.end());
  std::sort(expectedTitles.begin(), expectedTitles.end());
  EXPECT_EQ(listedTitles, expectedTitles);
  for (int index : restricted.listed) EXPECT_EQ(RowsOfWindow(rows, fixture.Windows()[index]).size(), 1u);
  ExpectWellFormed(rows);
  EXPECT_EQ(zarvik.Close(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ItemFiles, RestrictedListing,
    testing::Values(RestrictedCase{"PathWithBlanks", {"names.itm"}, {0, 1, 3}},
                    RestrictedCase{"FurtherArgumentsChangeNothing", {"names.itm", "other names.itm"}, {0, 1, 3}},
                    RestrictedCase{"FurtherMissingArgumentChangesNothing", {"names.itm", "missing.itm"}, {0, 1, 3}},
                    RestrictedCase{"OtherFileFirst", {"other names.itm", "names.itm"}, {2}},
                    RestrictedCase{"CtrlZEndsTheFile", {"cut short.itm"}, {0}},
                    RestrictedCase{"MatchIsExact", {"wrong case.itm"}, {}},
                    RestrictedCase{"DoubleByteTexts", {"double-byte.itm"}, {5}},
                    // No item list was ever loaded, and an absent list names no window.
                    RestrictedCase{"MissingFileListsNothing", {"missing.itm"}, {}},
                    RestrictedCase{"MissingFileFirstListsNothing", {"missing.itm", "names.itm"}, {}}),
    [](const testing::TestParamInfo<RestrictedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarvik::e2e
