// The main window from the user's side: layout, keyboard, menus, closing.
#include <gtest/gtest.h>

#include "driver.h"

namespace zarvik::e2e {
namespace {

TEST(MainWindowClose, EveryRouteEndsTheProgramWithExitCodeZero) {
  struct Route {
    const char* name;
    std::function<void(Zarvik&)> close;
  };
  const Route routes[] = {
      {"close box", [](Zarvik& zarvik) { PostMessageW(zarvik.MainWindow(), WM_CLOSE, 0, 0); }},
      {"Close button", [](Zarvik& zarvik) { ClickButton(zarvik.Button("&Close")); }},
      {"application window closed",
       [](Zarvik& zarvik) { PostMessageW(GetWindow(zarvik.MainWindow(), GW_OWNER), WM_CLOSE, 0, 0); }},
      {"system menu Close",
       [](Zarvik& zarvik) { PostMessageW(zarvik.MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    Zarvik zarvik;
    route.close(zarvik);
    EXPECT_EQ(zarvik.process().WaitForExit(), std::optional<DWORD>(0));
  }
}

}  // namespace
}  // namespace zarvik::e2e
