// What the main window shows on the screen; the run leaves a screenshot of it for a person to look at
// in build/<preset>/screenshots/.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver.h"

namespace zarvik::e2e {
namespace {

using Mode = FixtureWindow::Mode;

TEST(MainWindowSelection, StaysHighlightedWhileAButtonHasTheFocus) {
  Fixture fixture({.windows = {{"Desk clock", "ClockFrame"},
                               {"Shopping list.txt - Notes", "NotesFrame"},
                               {"Print queue", "PrintQueueWindow", Mode::hidden},
                               {"Weather", "WeatherPanel"}}});
  // The pointer rests away from the window, so that no header or button is drawn under it.
  POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
  SetCursorPos(corner.x, corner.y);
  Zarvik zarvik;
  RemoteListView list = zarvik.List();
  std::vector<ListRow> rows = list.Rows();
  std::vector<int> chosen, others;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    bool wanted = rows[i].className == "ClockFrame" || rows[i].className == "PrintQueueWindow";
    (wanted ? chosen : others).push_back(static_cast<int>(i));
  }
  ASSERT_EQ(chosen.size(), 2u);
  ASSERT_FALSE(others.empty());
  list.Select(chosen);

  // A click on Show moves the focus to that button (and shows the selected windows, the hidden one too).
  BringToForeground(zarvik.MainWindow());
  ClickCentre(zarvik.Button("&Show"));
  ASSERT_TRUE(WaitUntil([&] { return StateOf(fixture.Windows()[2]).visible; })) << "the click reached Show";
  // The pointer leaves the button before it shows its hint; the whole window is painted before the shot.
  SetCursorPos(corner.x, corner.y);
  Repaint(zarvik.MainWindow());

  // Right of the texts a selected row shows its highlight, an unselected one the window colour.
  auto blank = [&](int row) {
    RECT rect = list.ItemRect(row);
    return POINT{rect.right - 4, (rect.top + rect.bottom) / 2};
  };
  std::optional<Screenshot> shot;
  EXPECT_TRUE(WaitUntil([&] {
    shot.emplace(zarvik.MainWindow());
    return shot->Pixel(blank(chosen[0])) != GetSysColor(COLOR_WINDOW) &&
           shot->Pixel(blank(chosen[1])) != GetSysColor(COLOR_WINDOW) &&
           shot->Pixel(blank(others[0])) == GetSysColor(COLOR_WINDOW);
  })) << "the selected rows are not shown highlighted";

  std::string folder = PathBesideTests("..\\screenshots");
  std::filesystem::create_directories(folder);
  shot->SaveBmp(folder + "\\main-window.bmp");
  EXPECT_EQ(zarvik.Close(), 0u);
}

}  // namespace
}  // namespace zarvik::e2e
