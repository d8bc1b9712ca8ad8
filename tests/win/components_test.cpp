// TSystemMenu and TAnimateForm on real windows: the system menus they build, read back; the messages
// their hooks take, pass on or answer; their errors; and the order in which their hooks come off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "components/new_ctrls_win.h"
#include "components/sys_ctrls_win.h"
#include "error_box_answerer.h"
#include "forms/application_win.h"
#include "forms/menus_win.h"
#include "import_patch_win.h"
#include "menu_entries.h"
#include "platform/text_win.h"
#include "test_windows.h"

// For comparing and printing rectangles in expectations.
bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

// Both operators stand in the global namespace, where RECT is declared, so that argument-dependent
// lookup finds them from inside googletest's templates.
std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace zarvik {
namespace {

// The stored description of the next DescribedForm: the components it creates, in order.
std::function<void(TForm&)> description;

// The description runs inside the constructor, so the components exist, and their hooks are on,
// before CreateForm returns. An empty description leaves a bare form.
class DescribedForm : public TForm {
 public:
  explicit DescribedForm(TComponent* owner) : TForm(owner) {
    if (description) description(*this);
  }
};

// Differs from the 0 and 1 that the other tests expect as results, so a SendMessageW returning it
// shows that the message got down to the spy.
constexpr LRESULT kSpyAnswer = 0x5A5A;

// Hooks a window underneath the components created after it: records what reaches it. With answer set it
// answers WM_SYSCOMMAND itself, so that a command passed on to it does nothing more.
class Spy : public TComponent {
 public:
  // A spy must be created before the component under test: the hook installed later sees a message
  // first, and what it passes on arrives here.
  Spy(TComponent* owner, HWND window, bool answer)
      : TComponent(owner), answer_(answer), hook_(window, [this](TMessage& message) { Receive(message); }) {}

  std::vector<WPARAM> sysCommands;
  int erasures = 0;
  std::vector<std::string> titlesWhenMinimized;  // the window's text as it became iconic
  std::vector<bool> animatedWhenMinimized;       // whether the system's minimize animation was on then
  std::vector<std::string>* log = nullptr;

 private:
  // Runs inside the window procedure, so the title and the animation setting are read at the
  // moment of minimizing. Reading them after SendMessageW returns would be too late, since both
  // may have been put back by then.
  void Receive(TMessage& message) {
    if (message.Msg == WM_SYSCOMMAND) {
      sysCommands.push_back(message.WParam);
      if (log) log->push_back("passed on");
      if (answer_) {
        message.Result = kSpyAnswer;
        return;
      }
    }
    if (message.Msg == WM_ERASEBKGND) ++erasures;
    if (message.Msg == WM_SIZE && message.WParam == SIZE_MINIMIZED) {
      wchar_t text[256] = {};
      GetWindowTextW(hook_.Window(), text, 256);
      titlesWhenMinimized.push_back(WideToUtf8(text));
      // The structure has to carry its own size before the call; SystemParametersInfoW requires
      // it.
      ANIMATIONINFO animation{sizeof(animation), 0};
      SystemParametersInfoW(SPI_GETANIMATION, sizeof(animation), &animation, 0);
      animatedWhenMinimized.push_back(animation.iMinAnimate != 0);
    }
    // Whatever was not answered above goes on to the previous procedure, so a spy without answer
    // leaves the window's behaviour as it was.
    hook_.PassOn(message);
  }

  bool answer_;
  // Declared last, so it is built after the members its lambda uses and destroyed before them; no
  // message can reach Receive while they are gone.
  TWindowHook hook_;
};

// FALSE asks for the window's current menu; TRUE would reset it to the system's default and wipe
// out what is being tested. Standard separators come back as 0.
std::vector<UINT> IdsOf(HWND window) {
  std::vector<UINT> ids;
  for (const HeldEntry& entry : HeldEntries(GetSystemMenu(window, FALSE))) ids.push_back(entry.id);
  return ids;
}

// Takes the first list by value, so constants such as kFormDefault can be passed without being
// changed.
std::vector<UINT> Joined(std::vector<UINT> first, const std::vector<UINT>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Installing a hook changes this value and removing it puts the earlier one back, so comparing two
// readings tells whether a window is hooked.
WNDPROC ProcOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)); }

// The item is owned by the given component but listed in the menu, two separate relations. The
// returned pointer lets a test ask for the item's Command() or set its OnClick.
TMenuItem* AddItem(TMenu* menu, TComponent* owner, const std::string& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  menu->Items()->Add(item);
  return item;
}

// Identifiers in menu order, with 0 for the separator. The application's window has no move, size
// or maximize entries, so removing those commands changes nothing there.
const std::vector<UINT> kFormDefault = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
const std::vector<UINT> kApplicationDefault = {SC_RESTORE, SC_MINIMIZE, 0, SC_CLOSE};

// What the system's default menu holds after Close: nothing on Windows, a separator and an entry of its
// own under Wine. The form's menus keep it; the application removes it from its window's menu.
std::vector<UINT> DefaultEntriesAfterClose() {
  OwnedWindow window(
      CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr));
  std::vector<UINT> ids = IdsOf(window.get());
  window.reset();
  auto close = std::find(ids.begin(), ids.end(), static_cast<UINT>(SC_CLOSE));
  EXPECT_NE(close, ids.end());
  return close == ids.end() ? std::vector<UINT>{} : std::vector<UINT>(close + 1, ids.end());
}

class Components : public ::testing::Test {
 protected:
  // The application's procedure is noted before a test creates components, which makes it the
  // reference for "not hooked" in the tests below.
  void SetUp() override {
    Application.Initialize();
    Application.SetTitle("Zarvik Ver 1.04");
    applicationProc = ProcOf(Application.Handle());
    formDefault = Joined(kFormDefault, DefaultEntriesAfterClose());
  }
  // The description and the minimize handler may refer to a test's locals or to the fixture, so
  // they are dropped before the forms are taken down.
  void TearDown() override {
    description = nullptr;
    Application.OnMinimize = nullptr;
    Application.DestroyForms();
  }

  // The ids of a form's menu with the standard entries left after the removal.
  std::vector<UINT> FormMenu(const std::vector<UINT>& standard) const {
    // formDefault begins with the seven entries of kFormDefault, so skipping seven leaves just
    // what follows Close. For the OnlyRestore case this yields SC_RESTORE and then that tail.
    return Joined(standard, {formDefault.begin() + static_cast<long>(kFormDefault.size()), formDefault.end()});
  }

  // The main form, built from the description.
  DescribedForm* CreateMainForm(std::function<void(TForm&)> describe) {
    // The description is in force for this one CreateForm call and cleared afterwards, so a form
    // created later in the same test does not repeat it.
    description = std::move(describe);
    DescribedForm* form = nullptr;
    Application.CreateForm(form);
    description = nullptr;
    return form;
  }

  WNDPROC applicationProc = nullptr;
  std::vector<UINT> formDefault;  // the system's default menu of a form
};

// ---- TSystemMenu: building the menus

TEST_F(Components, EntriesAreAppendedAfterCloseInBothSystemMenus) {
  TMenuItem* separator = nullptr;
  TMenuItem* about = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    auto* menu = new TSystemMenu(&self);
    separator = AddItem(menu, &self, "-");
    about = AddItem(menu, &self, "&About");
  });
  // Unlike the standard separators with their 0, the appended separator has an identifier of its
  // own, so both new entries can be looked for by Command().
  const std::vector<UINT> appended = {separator->Command(), about->Command()};
  EXPECT_EQ(IdsOf(form->Handle()), Joined(formDefault, appended));
  EXPECT_EQ(IdsOf(Application.Handle()), Joined(kApplicationDefault, appended));
  for (HWND window : {form->Handle(), Application.Handle()}) {
    std::vector<HeldEntry> entries = HeldEntries(GetSystemMenu(window, FALSE));
    // An assertion that stops the test, because the next line indexes two places back from the
    // end.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_TRUE(entries[entries.size() - 2].type & MFT_SEPARATOR);
    EXPECT_EQ(entries.back().text, "&About");
    EXPECT_FALSE(entries.back().type & MFT_SEPARATOR);
  }
}

struct RemovalCase {
  const char* name;
  // A set with one bit for each command: 63 has the six bits on, and 63 & ~(1 << scClose) switches
  // off the one for Close.
  TSystemMenuCommands enable;
  std::vector<UINT> form;  // the standard entries left
  std::vector<UINT> application;
};

const RemovalCase kRemovalCases[] = {
    {"AllSix", 63, kFormDefault, kApplicationDefault},
    {"WithoutClose",
     63 & ~(1 << scClose),
     {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE},
     {SC_RESTORE, SC_MINIMIZE}},
    {"WithoutSizeAndMaximize",
     63 & ~(1 << scSize) & ~(1 << scMaximize),
     {SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE},
     kApplicationDefault},
    {"OnlyRestore", 1 << scRestore, {SC_RESTORE}, {SC_RESTORE}},
    {"None", 0, {}, {}},
};

class CommandRemoval : public Components, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(CommandRemoval, AbsentCommandsAreRemovedFromBothSystemMenus) {
  const RemovalCase& each = GetParam();
  TMenuItem* about = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    auto* menu = new TSystemMenu(&self);
    // Set while the form is still under construction, so the choice is in place when the menus are
    // built from it.
    menu->EnableCommands = each.enable;
    about = AddItem(menu, &self, "&About");
  });
  EXPECT_EQ(IdsOf(form->Handle()), Joined(FormMenu(each.form), {about->Command()}));
  EXPECT_EQ(IdsOf(Application.Handle()), Joined(each.application, {about->Command()}));
}

INSTANTIATE_TEST_SUITE_P(EnableCommands, CommandRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Components, NoIdentifierIsListedTwice) {
  TSystemMenu* menu = nullptr;
  TMenuItem* about = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    menu = new TSystemMenu(&self);
    AddItem(menu, &self, "-");
    about = AddItem(menu, &self, "&About");
    // An entry with the item's identifier in the menu before it is built: it makes way for the item.
    InsertMenuW(GetSystemMenu(Application.Handle(), FALSE), 0, MF_BYPOSITION | MF_STRING, about->Command(), L"old");
  });
  // Building again must replace the entries of the first round. If it merely appended, the item's
  // identifier would be counted twice below.
  menu->Loaded();  // built a second time
  for (HWND window : {form->Handle(), Application.Handle()}) {
    std::vector<UINT> ids = IdsOf(window);
    for (UINT id : ids) {
      // Standard separators share the identifier 0, so it may occur repeatedly and is left out of
      // the count.
      if (id != 0) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << "identifier " << id;
      }
    }
    EXPECT_EQ(ids.back(), about->Command());
    EXPECT_EQ(HeldEntries(GetSystemMenu(window, FALSE)).back().text, "&About");
  }
}

TEST_F(Components, EntriesShowTheItemsSettings) {
  struct Case {
    const char* caption;
    std::function<void(TMenuItem&)> set;
    UINT type;   // of MFT_SEPARATOR, MFT_RADIOCHECK, MFT_MENUBREAK, MFT_MENUBARBREAK
    UINT state;  // of MFS_CHECKED, MFS_GRAYED, MFS_DEFAULT
  };
  // Only the exact caption "-" makes a separator; "--" and " -" are ordinary entries with that
  // text. An invisible item is still appended and shows no flag for it. The last case sets several
  // properties together to see that none displaces another.
  const std::vector<Case> cases = {
      {"-", {}, MFT_SEPARATOR, 0},
      {"--", {}, 0, 0},
      {" -", {}, 0, 0},
      {"&Plain", {}, 0, 0},
      {"Radio", [](TMenuItem& i) { i.SetRadioItem(true); }, MFT_RADIOCHECK, 0},
      {"Checked", [](TMenuItem& i) { i.SetChecked(true); }, 0, MFS_CHECKED},
      {"Greyed", [](TMenuItem& i) { i.SetEnabled(false); }, 0, MFS_GRAYED},
      {"Default", [](TMenuItem& i) { i.SetDefault(true); }, 0, MFS_DEFAULT},
      {"Break", [](TMenuItem& i) { i.SetBreak(mbBreak); }, MFT_MENUBREAK, 0},
      {"Bar break", [](TMenuItem& i) { i.SetBreak(mbBarBreak); }, MFT_MENUBARBREAK, 0},
      {"Invisible", [](TMenuItem& i) { i.SetVisible(false); }, 0, 0},
      {"All at once",
       [](TMenuItem& i) {
         i.SetRadioItem(true);
         i.SetChecked(true);
         i.SetEnabled(false);
         i.SetDefault(true);
         i.SetBreak(mbBarBreak);
       },
       MFT_RADIOCHECK | MFT_MENUBARBREAK, MFS_CHECKED | MFS_GRAYED | MFS_DEFAULT},
  };
  std::vector<TMenuItem*> items;
  TMenuItem* parent = nullptr;
  TMenuItem* child = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    auto* menu = new TSystemMenu(&self);
    for (const Case& each : cases) {
      items.push_back(AddItem(menu, &self, each.caption));
      // The cases written with {} hold an empty function, and calling one would throw
      // std::bad_function_call.
      if (each.set) each.set(*items.back());
    }
    parent = AddItem(menu, &self, "Sub-menu");
    child = new TMenuItem(&self);
    child->SetCaption("Inside");
    parent->Add(child);
  });
  for (HWND window : {form->Handle(), Application.Handle()}) {
    std::vector<HeldEntry> entries = HeldEntries(GetSystemMenu(window, FALSE));
    ASSERT_EQ(entries.size(), IdsOf(window).size());
    // The items stand at the end of the menu: twelve cases and the sub-menu's parent make thirteen
    // entries, whatever the standard part before them holds. The order matches the cases, so one
    // index serves both.
    std::vector<HeldEntry> appended(entries.end() - static_cast<long>(cases.size() + 1), entries.end());
    for (std::size_t index = 0; index < cases.size(); ++index) {
      SCOPED_TRACE(cases[index].caption);
      const HeldEntry& entry = appended[index];
      EXPECT_EQ(entry.id, items[index]->Command()) << "a separator carries its identifier too";
      // The masks keep just the flags under test, so other bits the system may report do not
      // disturb the comparison.
      EXPECT_EQ(entry.type & (MFT_SEPARATOR | MFT_RADIOCHECK | MFT_MENUBREAK | MFT_MENUBARBREAK), cases[index].type);
      EXPECT_EQ(entry.state & (MFS_CHECKED | MFS_GRAYED | MFS_DEFAULT), cases[index].state);
      if (!(cases[index].type & MFT_SEPARATOR)) {
        EXPECT_EQ(entry.text, cases[index].caption);
      }
      EXPECT_EQ(entry.subMenu, nullptr);
    }
    const HeldEntry& sub = appended.back();
    EXPECT_EQ(sub.id, parent->Command());
    // Both system menus refer to one and the same popup, the parent item's own handle, instead of
    // each getting a copy.
    EXPECT_EQ(sub.subMenu, parent->Handle());
    ASSERT_EQ(GetMenuItemCount(sub.subMenu), 1);
    EXPECT_EQ(GetMenuItemID(sub.subMenu, 0), child->Command());
  }
}

// ---- TSystemMenu: the hooks

TEST_F(Components, ChoosingAnEntryRunsItsClickThenPassesTheCommandOn) {
  std::vector<std::string> log;
  Spy* formSpy = nullptr;
  Spy* applicationSpy = nullptr;
  TMenuItem* about = nullptr;
  TMenuItem* parent = nullptr;
  TMenuItem* nested = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    // The spies are created first so that they lie underneath the system menu's hooks. They answer
    // the commands themselves, or SC_CLOSE would go on to close the form.
    formSpy = new Spy(&self, self.Handle(), true);
    applicationSpy = new Spy(&self, Application.Handle(), true);
    auto* menu = new TSystemMenu(&self);
    about = AddItem(menu, &self, "&About");
    parent = AddItem(menu, &self, "More");
    nested = new TMenuItem(&self);
    nested->SetCaption("Nested");
    parent->Add(nested);
  });
  formSpy->log = &log;
  applicationSpy->log = &log;
  about->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, about);
    log.push_back("about");
  };
  nested->OnClick = [&](TObject*) { log.push_back("nested"); };

  // The command is compared whole, without masking off the low four bits as is usual for
  // WM_SYSCOMMAND. An identifier with 0x10000 added or its lowest bit flipped therefore runs no
  // click and is merely passed on. The expected lists also fix the order: the click comes first.
  const struct {
    const char* name;
    WPARAM command;
    std::vector<std::string> expected;
  } cases[] = {
      {"an appended entry", about->Command(), {"about", "passed on"}},
      {"an entry of a sub-menu", nested->Command(), {"nested", "passed on"}},
      {"a standard command", SC_CLOSE, {"passed on"}},
      {"the identifier with a high bit set", about->Command() | 0x10000, {"passed on"}},
      {"the identifier with its low bits changed", about->Command() ^ 1, {"passed on"}},
  };
  for (HWND window : {form->Handle(), Application.Handle()}) {
    for (const auto& each : cases) {
      SCOPED_TRACE(each.name);
      log.clear();
      // SendMessageW returns after the whole chain has run, so the log is complete here. The click
      // handler leaves no trace in the result.
      EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, each.command, 0), kSpyAnswer)
          << "the result is the previous procedure's";
      EXPECT_EQ(log, each.expected);
    }
  }
  EXPECT_TRUE(IsWindow(form->Handle())) << "SC_CLOSE went no further than the spy";
}

TEST_F(Components, AFailingClickIsReportedAndTheCommandStillGoesOn) {
  Spy* spy = nullptr;
  TMenuItem* about = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    spy = new Spy(&self, self.Handle(), true);
    auto* menu = new TSystemMenu(&self);
    about = AddItem(menu, &self, "&About");
  });
  about->OnClick = [](TObject*) { throw Exception("About failed"); };
  // Has to be waiting before the command is sent: the error box is modal, and SendMessageW does
  // not return until it has been closed.
  ErrorBoxAnswerer answerer;
  EXPECT_EQ(SendMessageW(form->Handle(), WM_SYSCOMMAND, about->Command(), 0), kSpyAnswer);
  // The answerer must have finished before its Text is read. The box shows the exception's message
  // with a full stop added.
  answerer.Join();
  EXPECT_EQ(answerer.Text, L"About failed.");
  EXPECT_EQ(spy->sysCommands, std::vector<WPARAM>{about->Command()});
}

TEST_F(Components, ASystemMenuOnALaterFormHooksOnlyThatForm) {
  // Takes the place of the main form, so the form created next is a later one.
  CreateMainForm({});
  TMenuItem* about = nullptr;
  DescribedForm* later = nullptr;
  // Set directly instead of through CreateMainForm, because the form is created by the CreateForm
  // call below; TearDown clears it.
  description = [&](TForm& self) {
    auto* menu = new TSystemMenu(&self);
    about = AddItem(menu, &self, "&About");
  };
  Application.CreateForm(later);
  // With a later form the application's window keeps both its procedure and its menu; just the
  // form's own menu gains the entry.
  EXPECT_EQ(ProcOf(Application.Handle()), applicationProc);
  EXPECT_EQ(IdsOf(Application.Handle()), kApplicationDefault);
  EXPECT_EQ(IdsOf(later->Handle()), Joined(formDefault, {about->Command()}));
  int clicks = 0;
  about->OnClick = [&](TObject*) { ++clicks; };
  SendMessageW(later->Handle(), WM_SYSCOMMAND, about->Command(), 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Components, ConstructorErrorsLeaveNothingHooked) {
  CreateMainForm({});
  TComponent notAForm(nullptr);
  // Created after the main form, and therefore refused by the animation. Its procedure is noted to
  // show that a refusal leaves the window unhooked.
  TForm* later = new TForm(&Application);
  WNDPROC laterProc = ProcOf(later->Handle());
  const struct {
    const char* name;
    std::function<void()> construct;
    const char* errorClass;
    const char* message;
  } cases[] = {
      {"a system menu on a component", [&] { new TSystemMenu(&notAForm); }, "ESystemMenuError", "Owner must be a form"},
      {"a system menu without owner", [] { new TSystemMenu(nullptr); }, "ESystemMenuError", "Owner must be a form"},
      {"an animation on a component", [&] { new TAnimateForm(&notAForm); }, "EAnimateFormError",
       "Owner must be a form"},
      {"an animation on a later form", [&] { new TAnimateForm(later); }, "EAnimateFormError",
       "AnimateForm muse be placed in a main form"},
  };
  // Each constructor throws, so the new expression frees the storage itself and no pointer is left
  // to delete. What remains to check is that the component left its owner's list and that both
  // windows have their old procedures.
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    std::string raised = "nothing";
    std::string message;
    try {
      each.construct();
    } catch (const ESystemMenuError& error) {
      raised = "ESystemMenuError";
      message = error.what();
    } catch (const EAnimateFormError& error) {
      raised = "EAnimateFormError";
      message = error.what();
    }
    EXPECT_EQ(raised, each.errorClass);
    EXPECT_EQ(message, each.message);
    EXPECT_EQ(notAForm.ComponentCount(), 0) << "the half-built component is gone";
    EXPECT_EQ(later->ComponentCount(), 0);
    EXPECT_EQ(ProcOf(later->Handle()), laterProc);
    EXPECT_EQ(ProcOf(Application.Handle()), applicationProc);
  }
}

TEST_F(Components, AComponentWhoseSecondHookFindsNoInstanceTakesOffTheFirst) {
  const struct {
    const char* name;
    std::function<void(TForm&)> construct;
  } cases[] = {
      {"system menu", [](TForm& form) { new TSystemMenu(&form); }},
      {"animation", [](TForm& form) { new TAnimateForm(&form); }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    std::string raised = "nothing";
    WNDPROC formProcBefore = nullptr, formProcAfter = nullptr;
    int componentsAfter = -1;
    // The work is done inside the description because there the form is being built as the main
    // form, where both components hook two windows: the form's and the application's.
    CreateMainForm([&](TForm& self) {
      // Every instance but one taken: the component's first hook gets it, its second finds none.
      std::vector<WNDPROC> taken;
      try {
        // Ends when the supply runs out and MakeObjectInstance throws; the exception is the
        // expected way out of the loop.
        for (;;) taken.push_back(MakeObjectInstance([](TMessage&) {}));
      } catch (const Exception&) {
      }
      // Exactly one instance is given back, which makes the first hook succeed and the second
      // fail.
      FreeObjectInstance(taken.back());
      taken.pop_back();
      formProcBefore = ProcOf(self.Handle());
      try {
        // Caught here so that the form's own construction completes and the instances taken above
        // can be returned.
        each.construct(self);
      } catch (const Exception& error) {
        raised = error.what();
      }
      formProcAfter = ProcOf(self.Handle());
      componentsAfter = self.ComponentCount();
      // Without this the next case, and the tests after it, would find no instance for their
      // hooks.
      for (WNDPROC instance : taken) FreeObjectInstance(instance);
    });
    EXPECT_EQ(raised, "Out of window procedure instances");
    EXPECT_EQ(formProcAfter, formProcBefore);
    EXPECT_EQ(ProcOf(Application.Handle()), applicationProc);
    EXPECT_EQ(componentsAfter, 0) << "the half-built component is gone";
    // The next case needs to create a main form again, so this one has to go first.
    Application.DestroyForms();
  }
}

TEST_F(Components, InADesignerNothingIsHookedOrBuilt) {
  CreateMainForm({});
  TForm* designed = new TForm(&Application);
  // Designing is switched on before the components are created, since their constructors decide
  // then whether to hook.
  designed->SetDesigning(true);
  WNDPROC designedProc = ProcOf(designed->Handle());
  TComponent designingNonForm(nullptr);
  designingNonForm.SetDesigning(true);
  // The owner check comes before the designing check: an owner in design mode that is not a form
  // is still refused.
  EXPECT_THROW(new TSystemMenu(&designingNonForm), ESystemMenuError) << "the owner is checked even so";
  EXPECT_THROW(new TAnimateForm(&designingNonForm), EAnimateFormError);

  auto* menu = new TSystemMenu(designed);
  AddItem(menu, designed, "&About");
  new TAnimateForm(designed);  // a main form is set, which a designer does not mind
  // Called by hand to show that building does nothing in a designer either; the menu read below is
  // still the system's default.
  menu->Loaded();
  EXPECT_EQ(ProcOf(designed->Handle()), designedProc);
  EXPECT_EQ(ProcOf(Application.Handle()), applicationProc);
  EXPECT_EQ(IdsOf(designed->Handle()), formDefault);
  delete designed;
}

TEST_F(Components, HooksComeOffInTheReverseOrderOfInstallation) {
  struct Stage {
    WNDPROC form;
    WNDPROC application;
  };
  std::vector<Stage> stages;
  TAnimateForm* animate = nullptr;
  TSystemMenu* menu = nullptr;
  DescribedForm* form = CreateMainForm([&](TForm& self) {
    // Notes the procedures of both windows at one moment. Called before, between and after the two
    // constructions, it gives stages 0, 1 and 2.
    auto record = [&] { stages.push_back({ProcOf(self.Handle()), ProcOf(Application.Handle())}); };
    record();
    animate = new TAnimateForm(&self);
    record();
    menu = new TSystemMenu(&self);
    record();
  });
  ASSERT_EQ(stages.size(), 3u);
  for (int stage = 1; stage < 3; ++stage) {
    EXPECT_NE(stages[stage].form, stages[stage - 1].form) << "stage " << stage;
    EXPECT_NE(stages[stage].application, stages[stage - 1].application) << "stage " << stage;
  }
  EXPECT_EQ(stages[0].application, applicationProc);
  EXPECT_EQ(ProcOf(form->Handle()), stages[2].form);
  // Deleting the last component first walks the stages back: the procedures of stage 1 return, and
  // after the second deletion those of stage 0.
  delete menu;
  EXPECT_EQ(ProcOf(form->Handle()), stages[1].form);
  EXPECT_EQ(ProcOf(Application.Handle()), stages[1].application);
  delete animate;
  EXPECT_EQ(ProcOf(form->Handle()), stages[0].form);
  EXPECT_EQ(ProcOf(Application.Handle()), stages[0].application);

  // The form takes its components down, last created first.
  Application.DestroyForms();
  CreateMainForm([](TForm& self) {
    new TAnimateForm(&self);
    new TSystemMenu(&self);
  });
  Application.DestroyForms();
  EXPECT_EQ(ProcOf(Application.Handle()), applicationProc);
}

// ---- TAnimateForm

struct Sound {
  // Holds a copy of the alias, so the record stays valid after the call that passed the pointer.
  std::string alias;
  DWORD flags;
  bool operator==(const Sound&) const = default;
};

// std::hex stays in force on a stream, so it is set back to decimal for whatever is printed next.
std::ostream& operator<<(std::ostream& out, const Sound& sound) {
  return out << "\"" << sound.alias << "\" flags 0x" << std::hex << sound.flags << std::dec;
}

// Global because RecordSound is used as a plain function pointer and has no object to record into;
// the Animation fixture clears it before each test.
std::vector<Sound> played;

BOOL WINAPI RecordSound(LPCSTR sound, HMODULE, DWORD flags) {
  played.push_back({sound, flags});
  return TRUE;
}

// By alias, returning at once, and nothing at all where the alias has no sound.
constexpr DWORD kSoundFlags = 0x10000 | 0x0002 | 0x0001;  // SND_ALIAS | SND_NODEFAULT | SND_ASYNC
const Sound kMinimizeSound{"Minimize", kSoundFlags};
const Sound kRestoreSound{"RestoreUp", kSoundFlags};

// The system's minimize animation setting, which Wine does not keep (it always reads as off): modelled
// here, switched on, so that the test sees who switches it off and on again.
int minimizeAnimation = 1;
// Gives the model the way to the real function. It is set as long as the patch is in place, which
// is when the model can be reached.
ImportPatch* systemParameters = nullptr;

// The two animation actions work on minimizeAnimation alone and never reach the system, so a test
// run leaves the user's setting untouched. Any other action is handed to the original function.
BOOL WINAPI ModelledSystemParametersInfo(UINT action, UINT parameter, void* data, UINT update) {
  if (action == SPI_GETANIMATION || action == SPI_SETANIMATION) {
    auto* animation = static_cast<ANIMATIONINFO*>(data);
    if (action == SPI_GETANIMATION) animation->iMinAnimate = minimizeAnimation;
    else minimizeAnimation = animation->iMinAnimate;
    return TRUE;
  }
  return systemParameters->Original<decltype(SystemParametersInfoW)>()(action, parameter, data, update);
}

class Animation : public Components {
 protected:
  void SetUp() override {
    Components::SetUp();
    minimizeAnimation = 1;
    systemParameters =
        new ImportPatch("user32.dll", "SystemParametersInfoW", reinterpret_cast<void*>(ModelledSystemParametersInfo));
    played.clear();
    form = CreateMainForm([this](TForm& self) {
      formSpy = new Spy(&self, self.Handle(), false);
      applicationSpy = new Spy(&self, Application.Handle(), false);
      (new TAnimateForm(&self))->SoundPlayer = RecordSound;
      menu = new TSystemMenu(&self);
      AddItem(menu, &self, "&About");
    });
    form->SetCaption("The form's caption");
    form->SetBounds(120, 90, 400, 260);
    Application.OnMinimize = [this](TObject* sender) {
      EXPECT_EQ(sender, &Application);
      minimized.push_back(Application.Title());
    };
    ShowWindow(Application.Handle(), SW_SHOWNA);
    form->Show();
    Application.ProcessMessages();
  }
  void TearDown() override {
    Components::TearDown();
    delete systemParameters;
    systemParameters = nullptr;
  }

  // Where the application window goes back to when restored.
  RECT RestoredRect() const {
    // While a window is iconic GetWindowRect describes the icon, so the restored position is taken
    // from its placement. The length member must be set before the call.
    WINDOWPLACEMENT placement{sizeof(placement)};
    GetWindowPlacement(Application.Handle(), &placement);
    return placement.rcNormalPosition;
  }

  static RECT ParkedRect() {
    return {Screen.Width() / 2, Screen.Height() / 2, Screen.Width() / 2, Screen.Height() / 2};
  }

  DescribedForm* form = nullptr;
  Spy* formSpy = nullptr;
  Spy* applicationSpy = nullptr;
  TSystemMenu* menu = nullptr;
  std::vector<std::string> minimized;  // the title each time the minimize handler ran
};

TEST_F(Animation, TheFormsMinimizeRunsFromItsRectangleUnderItsCaption) {
  // Read before the command, while the form is still shown in its place.
  RECT formRect = form->BoundsRect();
  // The 0 is the component's own answer; the spy beneath it sees no command.
  EXPECT_EQ(SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
  Application.ProcessMessages();
  EXPECT_TRUE(IsIconic(Application.Handle()));
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(RestoredRect(), formRect) << "the application window took the form's rectangle";
  EXPECT_EQ(applicationSpy->titlesWhenMinimized, std::vector<std::string>{"The form's caption"});
  EXPECT_EQ(Application.Title(), "Zarvik Ver 1.04");
  EXPECT_EQ(minimized, std::vector<std::string>{"Zarvik Ver 1.04"}) << "the handler runs once, after the title is back";
  EXPECT_TRUE(formSpy->sysCommands.empty()) << "the command is not passed on";
  EXPECT_EQ(applicationSpy->animatedWhenMinimized, std::vector<bool>{true}) << "with the system's animation";
  EXPECT_EQ(played, std::vector<Sound>{kMinimizeSound});
}

TEST_F(Animation, RestoringFromTheTaskBarParksTheApplicationWindowAgain) {
  SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Application.ProcessMessages();
  // The result 1 comes from the hook, which does the whole restore itself: the form reappears and
  // the application's window returns to its empty rectangle, without the platform's handling.
  EXPECT_EQ(SendMessageW(Application.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0), 1);
  Application.ProcessMessages();
  EXPECT_FALSE(IsIconic(Application.Handle()));
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  RECT bounds;
  GetWindowRect(Application.Handle(), &bounds);
  EXPECT_EQ(bounds, ParkedRect());
  EXPECT_TRUE(applicationSpy->sysCommands.empty()) << "the platform's restore does not run";
  EXPECT_EQ(played, (std::vector<Sound>{kMinimizeSound, kRestoreSound}));
}

TEST_F(Animation, MinimizingFromTheTaskBarMenuTakesThePlatformsWay) {
  EXPECT_EQ(SendMessageW(Application.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
  Application.ProcessMessages();
  EXPECT_TRUE(IsIconic(Application.Handle()));
  EXPECT_EQ(RestoredRect(), ParkedRect()) << "no move onto the form";
  EXPECT_EQ(applicationSpy->titlesWhenMinimized, std::vector<std::string>{"Zarvik Ver 1.04"});
  EXPECT_EQ(minimized.size(), 1u) << "the platform calls the handler once";
  EXPECT_TRUE(applicationSpy->sysCommands.empty());
  EXPECT_TRUE(formSpy->sysCommands.empty()) << "delivered past the form's hooks";
  EXPECT_EQ(applicationSpy->animatedWhenMinimized, std::vector<bool>{false})
      << "the platform's minimize is not animated";
  EXPECT_EQ(played, std::vector<Sound>{kMinimizeSound});
  EXPECT_EQ(minimizeAnimation, 1) << "and switches the animation on again";
}

TEST_F(Animation, CommandsThatDifferInTheLowBitsArePassedOn) {
  // SC_MINIMIZE | 1 is 0xF021. The hook compares the whole value and lets it by, while the
  // platform ignores the low four bits and minimizes all the same.
  EXPECT_EQ(SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE | 1, 0), 0);
  Application.ProcessMessages();
  EXPECT_EQ(formSpy->sysCommands, std::vector<WPARAM>{SC_MINIMIZE | 1});
  EXPECT_TRUE(IsIconic(Application.Handle())) << "the platform's own minimize";
  EXPECT_EQ(RestoredRect(), ParkedRect());
  EXPECT_EQ(applicationSpy->titlesWhenMinimized, std::vector<std::string>{"Zarvik Ver 1.04"});

  // Likewise 0xF122 for restoring: it reaches the spy, and the platform restores the window
  // without a sound.
  SendMessageW(Application.Handle(), WM_SYSCOMMAND, SC_RESTORE | 2, 0);
  Application.ProcessMessages();
  EXPECT_EQ(applicationSpy->sysCommands, std::vector<WPARAM>{SC_RESTORE | 2});
  EXPECT_FALSE(IsIconic(Application.Handle()));
  EXPECT_TRUE(played.empty()) << "no sound on the platform's way";
}

TEST_F(Animation, TheApplicationWindowsBackgroundIsNeverErased) {
  HDC dc = GetDC(Application.Handle());
  EXPECT_EQ(SendMessageW(Application.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  // The count runs from the fixture's setup, so this covers showing the window as well as the
  // message just sent.
  EXPECT_EQ(applicationSpy->erasures, 0);
  ReleaseDC(Application.Handle(), dc);
  dc = GetDC(form->Handle());
  // Showing the form may already have erased it, so the test compares with the count before its
  // own message instead of with a fixed number.
  int erasedBefore = formSpy->erasures;
  SendMessageW(form->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  EXPECT_EQ(formSpy->erasures, erasedBefore + 1) << "the form's is passed on";
  ReleaseDC(form->Handle(), dc);
}

TEST_F(Animation, WithoutAMinimizeHandlerTheSequenceStillRuns) {
  // The sequence has to cope with an unset handler and still put the title back.
  Application.OnMinimize = nullptr;
  SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(Application.Handle()));
  EXPECT_EQ(Application.Title(), "Zarvik Ver 1.04");
}

}  // namespace
}  // namespace zarvik
