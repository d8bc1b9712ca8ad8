#include "forms/application_win.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "error_box_answerer.h"
#include "forms/label_win.h"
#include "forms/menus_win.h"
#include "forms/panel_win.h"
#include "forms/window_hook_win.h"
#include "platform/errors.h"
#include "platform/text_win.h"
#include "test_windows.h"

namespace zarvik {
namespace {

// Global because constructors, destructors and OnCreate handlers append to it with no route to the
// test. SetUp empties it, which also drops the "destroy" entries that the forms of an earlier test
// add while TearDown runs.
std::vector<std::string> events;

class Recorder : public TComponent {
 public:
  Recorder(TComponent* owner, std::string name) : TComponent(owner) {
    Name = std::move(name);
    // Reads the member, not the parameter, which the line above has moved from.
    events.push_back("create " + Name);
  }
  // This body runs before the base class destructor, so Name is still alive here and a component
  // is noted before the components it owns.
  ~Recorder() override { events.push_back("destroy " + Name); }
  void Loaded() override { events.push_back("loaded " + Name); }
};

class RecordingForm;
// Must be a global: the constructor below compares it with this, which shows whether CreateForm
// stored the pointer before the constructor body ran.
RecordingForm* recordingForm = nullptr;

class RecordingForm : public TForm {
 public:
  explicit RecordingForm(TComponent* owner) : TForm(owner) {
    events.push_back(recordingForm == this ? "reference set" : "reference not set");
    // Read while the form is still under construction. The expected "no main form" means that a
    // form becomes the main form only once its constructor is through.
    events.push_back(Application.MainFormSet() ? "main form set" : "no main form");
    new Recorder(this, "A");
    new Recorder(this, "B");
    new Recorder(this, "C");
    // Assigned here but run later by CreateForm, after the Loaded calls, so its entry is the last
    // one expected.
    OnCreate = [](TObject*) { events.push_back("OnCreate"); };
  }
};

class FormLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    Application.Initialize();
    events.clear();
  }
  void TearDown() override { Application.DestroyForms(); }
};

TEST_F(FormLayer, CreateFormSetsTheReferenceThenBuildsLoadsAndRunsOnCreate) {
  Application.CreateForm(recordingForm);
  EXPECT_EQ(events, (std::vector<std::string>{"reference set", "no main form", "create A", "create B", "create C",
                                              "loaded A", "loaded B", "loaded C", "OnCreate"}));
  EXPECT_EQ(Application.MainForm(), recordingForm);

  RecordingForm* second = nullptr;
  Application.CreateForm(second);
  EXPECT_EQ(Application.MainForm(), recordingForm) << "only the first form becomes the main form";
}

TEST_F(FormLayer, OwnedComponentsAreDestroyedInReverseOrderOfCreation) {
  {
    // The owner is a local in its own block, so the closing brace destroys it and, through it, the
    // components made with new. The list is cleared just before, which leaves the destruction
    // entries alone to compare.
    TComponent owner(nullptr);
    new Recorder(&owner, "A");
    auto* middle = new Recorder(&owner, "B");
    new Recorder(&owner, "C");
    new Recorder(middle, "B1");
    events.clear();
  }
  // C was made last and goes first. B is noted next, then B1, which B owns and destroys after its
  // own destructor body; A, the oldest, is last.
  EXPECT_EQ(events, (std::vector<std::string>{"destroy C", "destroy B", "destroy B1", "destroy A"}));
}

TEST_F(FormLayer, ComponentsInheritTheDesigningStateOfTheirOwner) {
  TComponent designer(nullptr);
  designer.SetDesigning(true);
  // Made after SetDesigning, so it gets an owner that is already designing. Being declared after
  // that owner it is also destroyed first; the other way round, the owner would delete an object
  // on the stack.
  TComponent placed(&designer);
  TComponent running(nullptr);
  EXPECT_TRUE(placed.Designing());
  EXPECT_FALSE(running.Designing());
}

TEST_F(FormLayer, AnErrorInOnCreateGoesToTheErrorBoxAndCreationGoesOn) {
  class FailingForm : public TForm {
   public:
    explicit FailingForm(TComponent* owner) : TForm(owner) {
      OnCreate = [](TObject*) { throw Exception("creation failed"); };
    }
  };
  Application.SetTitle("Zarvik");
  // Has to be in place before CreateForm, because the error box comes up during that call. Join
  // follows it so that Text and Caption are complete when they are read.
  ErrorBoxAnswerer answerer;
  FailingForm* form = nullptr;
  Application.CreateForm(form);
  answerer.Join();
  // The exception says "creation failed"; the box adds the full stop.
  EXPECT_EQ(answerer.Text, L"creation failed.");
  EXPECT_EQ(answerer.Caption, L"Zarvik");
  EXPECT_EQ(Application.MainForm(), form);
}

TEST_F(FormLayer, TheTitleIsTheTextOfTheApplicationWindow) {
  Application.SetTitle("Zarvik Ver 1.04");
  char text[256] = {};
  GetWindowTextA(Application.Handle(), text, 256);
  EXPECT_STREQ(text, "Zarvik Ver 1.04");
  // The second half goes the other way: the text is changed behind the layer's back, so Title
  // passes only if it asks the window and does not return a remembered string.
  SetWindowTextW(Application.Handle(), L"ウィンドウ");
  EXPECT_EQ(Application.Title(), "ウィンドウ");
}

TEST_F(FormLayer, TheApplicationWindowIsZeroSizedAtTheScreenCentreWithAReducedSystemMenu) {
  RECT bounds;
  GetWindowRect(Application.Handle(), &bounds);
  EXPECT_EQ(bounds.left, Screen.Width() / 2);
  EXPECT_EQ(bounds.top, Screen.Height() / 2);
  EXPECT_EQ(bounds.right - bounds.left, 0);
  EXPECT_EQ(bounds.bottom - bounds.top, 0);
  // FALSE asks for the window's own copy of the system menu, with its changes; TRUE would put the
  // standard menu back.
  HMENU menu = GetSystemMenu(Application.Handle(), FALSE);
  std::vector<UINT> ids;
  for (int index = 0; index < GetMenuItemCount(menu); ++index) ids.push_back(GetMenuItemID(menu, index));
  // GetMenuItemID gives 0 for a separator, so the 0 is the line above Close.
  EXPECT_EQ(ids, (std::vector<UINT>{SC_RESTORE, SC_MINIMIZE, 0, SC_CLOSE}));
}

// A centred form fits the screen as it is; one larger than the work area, as a design scaled for a high
// DPI can be, takes the work area's size and lies in it.
TEST_F(FormLayer, ACentredFormLargerThanTheWorkAreaIsShownInIt) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const struct {
    // The second size exceeds the work area whatever the desktop: with a work area of 1920 by 1040
    // it is 2520 by 1440, and the window is expected to come out as 1920 by 1040.
    int width, height;
  } sizes[] = {{400, 300}, {(work.right - work.left) + 600, (work.bottom - work.top) + 400}};
  for (auto size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    TForm* form = nullptr;
    Application.CreateForm(form);
    form->Position = poScreenCenter;
    form->SetBounds(0, 0, size.width, size.height);
    form->Show();
    RECT shown;
    GetWindowRect(form->Handle(), &shown);
    EXPECT_EQ(shown.right - shown.left, std::min<int>(size.width, work.right - work.left));
    EXPECT_EQ(shown.bottom - shown.top, std::min<int>(size.height, work.bottom - work.top));
    EXPECT_TRUE(shown.left >= work.left && shown.top >= work.top && shown.right <= work.right &&
                shown.bottom <= work.bottom);
    if (size.width < work.right - work.left) {
      // Centring is measured against the whole screen, not the work area: 400 wide on a 1920
      // screen gives a left edge of 760. The oversized form is held only to lying inside the work
      // area.
      EXPECT_EQ(shown.left, (GetSystemMetrics(SM_CXSCREEN) - size.width) / 2) << "centred";
    }
  }
}

TEST_F(FormLayer, FormsAreOwnedByTheApplicationWindow) {
  TForm* form = nullptr;
  Application.CreateForm(form);
  // An owned window gets no taskbar button of its own unless WS_EX_APPWINDOW forces one, so both
  // checks together keep the forms off the taskbar.
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application.Handle());
  EXPECT_FALSE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(FormLayer, MinimizeHidesTheFormsAndRestoreShowsThem) {
  TForm* form = nullptr;
  Application.CreateForm(form);
  int minimized = 0;
  // Captures a local by reference while the application object outlives the test, which is why the
  // handler is taken off again in the last line.
  Application.OnMinimize = [&](TObject* sender) {
    EXPECT_EQ(sender, &Application);
    ++minimized;
  };
  form->Show();
  Application.ProcessMessages();
  Application.Minimize();
  Application.ProcessMessages();
  EXPECT_TRUE(IsIconic(Application.Handle()));
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  // The application is already an icon here, so this call must not raise OnMinimize again and the
  // count stays at 1.
  Application.Minimize();
  EXPECT_EQ(minimized, 1) << "an application already minimized is left alone";
  Application.Restore();
  Application.ProcessMessages();
  EXPECT_FALSE(IsIconic(Application.Handle()));
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  Application.OnMinimize = nullptr;
}

TEST_F(FormLayer, TheMainFormAnswersMinimizeInItsOwnHandlingByMinimizingTheApplication) {
  TForm* form = nullptr;
  Application.CreateForm(form);
  form->Show();
  // Given straight to WndProc, with no queue or system window procedure in between, so the answer
  // can come only from the form's own handling.
  TMessage minimize{WM_SYSCOMMAND, SC_MINIMIZE, 0, 0};
  form->WndProc(minimize);
  EXPECT_TRUE(IsIconic(Application.Handle()));
  // Brings the shared application window back, so that the next test does not begin with it
  // minimized.
  Application.Restore();
}

TEST_F(FormLayer, TopMostWindowsLeaveTheTopMostLayerAndComeBack) {
  OwnedWindow topMost(CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"top", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr));
  Application.NormalizeTopMosts();
  EXPECT_FALSE(GetWindowLongW(topMost.get(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  Application.RestoreTopMosts();
  EXPECT_TRUE(GetWindowLongW(topMost.get(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(FormLayer, ClosingTheMainFormEndsTheMessageLoop) {
  TForm* form = nullptr;
  Application.CreateForm(form);
  // Posted, not sent, so that it waits in the queue until Run takes it out. Run returning at all
  // is the main check: a loop that did not end would hang here.
  PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  Application.Run();
  EXPECT_TRUE(IsWindow(form->Handle())) << "the form lives until the forms are destroyed";
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  // TRUE goes on with the enumeration; FALSE would stop it after the first window and the count
  // would be 1.
  return TRUE;
}

TEST_F(FormLayer, AskingAGrandchildForItsWindowFirstCreatesEveryWindowOnce) {
  auto* form = new TForm(&Application);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  // Nothing has asked for a window yet, so this call must make the form's and the panel's windows
  // first to have a parent for the label. The later Handle calls must return those same windows.
  HWND labelWindow = label->Handle();
  EXPECT_EQ(GetParent(labelWindow), panel->Handle());
  EXPECT_EQ(GetParent(panel->Handle()), form->Handle());
  int windows = 0;
  EnumChildWindows(form->Handle(), CountWindow, reinterpret_cast<LPARAM>(&windows));
  // EnumChildWindows also visits grandchildren, so the label is counted although its parent is the
  // panel. A window made twice would raise the count above 2.
  EXPECT_EQ(windows, 2) << "the panel and the label, each once";
}

// ---- message routing

LRESULT CALLBACK BaseProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The bottom of the chain answers 100 and each hook above adds 1, so the answer tells how many
  // hooks are on: 102 with two, 101 with one, 100 with none.
  if (message == WM_APP) return 100;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(FormLayer, HooksChainAndComeOffInReverseOrder) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = BaseProcedure;
  windowClass.lpszClassName = L"HookTarget";
  RegisterClassW(&windowClass);
  // Declared before the hooks, so that they come off before the window goes.
  OwnedWindow owned(CreateWindowW(L"HookTarget", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  HWND window = owned.get();
  std::vector<std::string> seen;
  // Adds one to what the procedure underneath answers to WM_APP, and notes that it saw the message.
  auto counting = [&seen](const char* name, std::optional<TWindowHook>& self) {
    return [&seen, name, &self](TMessage& message) {
      if (message.Msg == WM_APP) seen.push_back(name);
      self->PassOn(message);
      if (message.Msg == WM_APP) message.Result += 1;
    };
  };
  std::optional<TWindowHook> first, second;
  first.emplace(window, counting("first", first));
  LONG_PTR firstProc = GetWindowLongPtrW(window, GWLP_WNDPROC);
  second.emplace(window, counting("second", second));
  EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 102);
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first"})) << "the last hook sees the message first";

  second.reset();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), firstProc);
  EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 101);
  first.reset();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&BaseProcedure));
  EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 100);
}

TEST_F(FormLayer, ObjectInstancesAreDistinctAndTheirSlotsAreReused) {
  int calls[2] = {0, 0};
  WNDPROC one = MakeObjectInstance([&](TMessage& message) { calls[0] += static_cast<int>(message.WParam); });
  WNDPROC two = MakeObjectInstance([&](TMessage& message) {
    calls[1] += static_cast<int>(message.WParam);
    message.Result = 7;
  });
  EXPECT_NE(one, two);
  // Called before one, so that mixed-up instances would show: the 5 must land in calls[1] and the
  // 3 in calls[0].
  EXPECT_EQ(CallWindowProcW(two, nullptr, WM_USER, 5, 0), 7);
  EXPECT_EQ(CallWindowProcW(one, nullptr, WM_USER, 3, 0), 0) << "the result starts at 0";
  EXPECT_EQ(calls[0], 3);
  EXPECT_EQ(calls[1], 5);

  FreeObjectInstance(one);
  WNDPROC again = MakeObjectInstance([&](TMessage&) {});
  // two is still in use, so the freed slot is the one to give out, at the same address.
  EXPECT_EQ(again, one) << "a freed slot is given out again";
  FreeObjectInstance(again);
  FreeObjectInstance(two);
}

TEST_F(FormLayer, AnInstanceFreedByItsOwnMethodFinishesTheCall) {
  WNDPROC instance = nullptr;
  std::string after;
  instance = MakeObjectInstance([&](TMessage& message) {
    // The instance is freed while its method is running. The lines after it still use the captured
    // references, so the captured state must last until the call returns.
    FreeObjectInstance(instance);
    after = "still here";
    message.Result = 1;
  });
  EXPECT_EQ(CallWindowProcW(instance, nullptr, WM_USER, 0, 0), 1);
  EXPECT_EQ(after, "still here");
  WNDPROC next = MakeObjectInstance([](TMessage&) {});
  EXPECT_EQ(next, instance);
  FreeObjectInstance(next);
}

// ---- menus

TEST_F(FormLayer, MenuCommandsAreUniqueAndBelowTheSystemCommands) {
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  std::set<UINT> commands;
  for (int index = 0; index < 300; ++index) {
    auto* item = new TMenuItem(&owner);
    menu->Items()->Add(item);
    // System commands such as SC_SIZE begin at 0xF000. At the lower end, IDOK is 1 and IDCANCEL 2,
    // which dialog key handling sends for Enter and Esc, so a command must be at least 3.
    EXPECT_LT(item->Command(), 0xF000u);
    EXPECT_GT(item->Command(), static_cast<UINT>(IDCANCEL)) << "dialog key identifiers stay apart";
    commands.insert(item->Command());
  }
  EXPECT_EQ(commands.size(), 300u);
}

TEST_F(FormLayer, MenuItemsAreFoundDepthFirstAndBuildTheirMenus) {
  TComponent owner(nullptr);
  auto* menu = new TMainMenu(&owner);
  auto* file = new TMenuItem(&owner);
  file->SetCaption("&File");
  auto* open = new TMenuItem(&owner);
  open->SetCaption("&Open Item");
  auto* separator = new TMenuItem(&owner);
  separator->SetCaption("-");
  auto* help = new TMenuItem(&owner);
  help->SetCaption("&Help");
  auto* contents = new TMenuItem(&owner);
  contents->SetCaption("&Contents");
  contents->SetEnabled(false);
  menu->Items()->Add(file);
  file->Add(open);
  file->Add(separator);
  menu->Items()->Add(help);
  help->Add(contents);

  // Contents lies under the second top-level item, so the search has to go through File and its
  // items and come out again.
  EXPECT_EQ(menu->FindItem(contents->Command()), contents);
  EXPECT_EQ(menu->FindItem(file->Command()), file);
  EXPECT_EQ(menu->FindItem(0xFFFF), nullptr);

  // Asked for after the items are added. The count is asserted because the lines below take the
  // two submenus for granted.
  HMENU bar = menu->Handle();
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetSubMenu(bar, 0), file->Handle());
  EXPECT_EQ(GetMenuItemCount(file->Handle()), 2);
  EXPECT_EQ(GetMenuItemID(file->Handle(), 0), open->Command());
  EXPECT_TRUE(GetMenuState(help->Handle(), contents->Command(), MF_BYCOMMAND) & MF_GRAYED);
  wchar_t text[64] = {};
  GetMenuStringW(file->Handle(), 0, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&Open Item");
  EXPECT_TRUE(GetMenuState(file->Handle(), 1, MF_BYPOSITION) & MF_SEPARATOR);

  int clicks = 0;
  open->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, open);
    ++clicks;
  };
  contents->OnClick = [&](TObject*) { ++clicks; };
  open->Click();
  contents->Click();
  EXPECT_EQ(clicks, 1) << "a disabled item does not run its handler";

  open->SetVisible(false);
  // Of the two entries only the separator is left: a hidden item is taken out of the Win32 menu,
  // not just marked.
  EXPECT_EQ(GetMenuItemCount(file->Handle()), 1);
}

TEST_F(FormLayer, AMainMenuCommandReachesItsItemThroughTheForm) {
  TForm* form = nullptr;
  Application.CreateForm(form);
  auto* menu = new TMainMenu(form);
  auto* edit = new TMenuItem(form);
  edit->SetCaption("&Edit");
  auto* reset = new TMenuItem(form);
  reset->SetCaption("Item &Reset");
  menu->Items()->Add(edit);
  edit->Add(reset);
  form->SetMenu(menu);
  int clicks = 0;
  reset->OnClick = [&](TObject*) { ++clicks; };
  EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
  // A zero high word and a zero lParam are what a menu choice sends. The form must turn the
  // command number back into the item; SendMessageW returns after the handler, so clicks can be
  // read at once.
  SendMessageW(form->Handle(), WM_COMMAND, reset->Command(), 0);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zarvik
