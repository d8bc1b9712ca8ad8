#include "ui/command_verbs.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "items/win_class.h"
#include "platform/errors.h"
#include "winlist/csv_record.h"
#include "winlist/listing.h"
#include "winlist/window_state.h"

namespace zarvik {
namespace {

constexpr std::chrono::milliseconds kChangePoll{10};
// The system's error number for a file that is not there (ERROR_FILE_NOT_FOUND).
constexpr int kErrorFileNotFound = 2;

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  return text.size() == lowerCase.size() && std::equal(text.begin(), text.end(), lowerCase.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Loads the verb's item file. Unlike the window, which starts with an empty list for a file that is not
// there, a script is told: a mistyped name is no set of windows.
void LoadVerbItemFile(const VerbContext& context) {
  const std::string& path = context.arguments[1];
  if (!context.files.IsRegularFile(path)) throw EInOutError(kErrorFileNotFound);
  WinClass::LoadItemList(path, context.files);
}

// The windows the listing admits: every one, or with an item file those it names.
std::vector<WindowRecord> ListedRecords(const VerbContext& context, bool restricted) {
  const ListingContext listing{context.applicationTitle, restricted ? 1 : 0, 0};
  std::vector<WindowRecord> records;
  ListTopLevelWindows(context.windows, listing, WinClass::ItemListContains,
                      [&](WindowRecord record) { records.push_back(std::move(record)); });
  return records;
}

int List(const VerbContext& context) {
  const bool restricted = context.arguments.size() >= 2;
  if (restricted) LoadVerbItemFile(context);
  const std::vector<WindowRecord> records = ListedRecords(context, restricted);
  context.output(CsvRecord({u"Title", u"Class", u"Handle", u"Process", u"State"}));
  for (const WindowRecord& record : records) {
    const std::string text = HandleText(record.handle);
    const std::u16string handle(text.begin(), text.end());
    context.output(CsvRecord({record.title.Text(), record.className.Text(), handle,
                              ListedProcessText(context.windows, record), ListedStateText(context.windows, record)}));
  }
  return restricted && records.empty() ? kVerbNamesNoWindow : kVerbDone;
}

int HideOrShow(const VerbContext& context, bool hide) {
  LoadVerbItemFile(context);
  const std::vector<WindowRecord> records = ListedRecords(context, true);
  if (records.empty()) return kVerbNamesNoWindow;
  const std::vector<std::size_t> gone = ShowRecordedWindows(context.windows, records, hide);

  struct Awaited {
    const WindowRecord& record;
    ChangeWatch watch;
    ChangeState state = ChangeState::waiting;
    WindowFacts facts;
  };
  std::vector<Awaited> awaited;
  for (std::size_t at = 0; at < records.size(); ++at) {
    awaited.push_back({records[at], {records[at].handle, records[at].identity, hide}});
    // Passed over: the handle names another window now, or none.
    if (std::count(gone.begin(), gone.end(), at)) awaited.back().state = ChangeState::gone;
  }
  const auto deadline = std::chrono::steady_clock::now() + kChangeDeadline;
  for (;;) {
    bool waiting = false;
    for (Awaited& window : awaited) {
      if (window.state != ChangeState::waiting) continue;
      window.state = LookAtChange(context.windows, window.watch, window.facts);
      waiting = waiting || window.state == ChangeState::waiting;
    }
    if (!waiting || std::chrono::steady_clock::now() >= deadline) break;
    context.sleep(kChangePoll);
  }

  int code = kVerbDone;
  for (const Awaited& window : awaited) {
    if (window.state == ChangeState::taken) continue;
    const std::u16string state =
        window.state == ChangeState::gone ? u"gone" : ReadStateText(context.windows, window.watch.window, window.facts);
    context.errors(CsvRecord({window.record.className.Text(), window.record.title.Text(), state}));
    code = kVerbNotTaken;
  }
  return code;
}

}  // namespace

std::optional<Verb> VerbOf(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::pair<std::string_view, Verb> verbs[] = {
      {"/list", Verb::list}, {"/hide", Verb::hide}, {"/show", Verb::show}, {"/?", Verb::usage}};
  for (const auto& [word, verb] : verbs) {
    if (EqualsIgnoringCase(arguments.front(), word)) return verb;
  }
  return std::nullopt;
}

std::string_view VerbUsage() {
  // Within the 80 columns of a console.
  return "Usage: zarvik.exe [ITEMFILE]         the window, listing ITEMFILE's windows\r\n"
         "       zarvik.exe /list [ITEMFILE]   the windows as CSV on standard output\r\n"
         "       zarvik.exe /hide ITEMFILE     hides the windows ITEMFILE names\r\n"
         "       zarvik.exe /show ITEMFILE     shows them again, not activating them\r\n"
         "       zarvik.exe /?                 this text\r\n"
         "Exit codes: 0 done; 1 the item file names no window; 2 some windows did not\r\n"
         "take the change (each on standard error: class, title, State); 3 the item\r\n"
         "file could not be read, or a verb lacks its file.\r\n";
}

int RunVerb(Verb verb, const VerbContext& context) {
  try {
    switch (verb) {
      case Verb::usage: context.output(VerbUsage()); return kVerbDone;
      case Verb::list: return List(context);
      case Verb::hide:
      case Verb::show:
        if (context.arguments.size() < 2) {
          context.errors(VerbUsage());
          return kVerbFailed;
        }
        return HideOrShow(context, verb == Verb::hide);
    }
  } catch (const std::exception& error) {
    context.errors(ErrorBoxText(error.what()) + "\r\n");
  }
  return kVerbFailed;
}

}  // namespace zarvik
