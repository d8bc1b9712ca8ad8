#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/top_level_windows.h"

namespace zarvik {

// The command line's verbs, each doing its work without a window and ending with an exit code.
enum class Verb {
  list,   // /list [ITEMFILE]: the rows the window would list, as CSV
  hide,   // /hide ITEMFILE
  show,   // /show ITEMFILE
  usage,  // /?
};

// The verb that the first argument is exactly, in any letter case; none for every other command line,
// whose first argument stays the item file of the window's listings.
std::optional<Verb> VerbOf(const std::vector<std::string>& arguments);

// The exit codes, the same for every verb.
inline constexpr int kVerbDone = 0;
inline constexpr int kVerbNamesNoWindow = 1;  // the item file names no window
inline constexpr int kVerbNotTaken = 2;       // some windows did not take the change
inline constexpr int kVerbFailed = 3;         // the item file could not be read, or a verb lacks its file

// What a verb works on. Its output and its errors are UTF-8 text.
struct VerbContext {
  const std::vector<std::string>& arguments;  // the verb first
  FileSystem& files;
  TopLevelWindows& windows;
  std::u16string_view applicationTitle;  // the title the listing leaves out, as the window's does
  std::function<void(std::string_view text)> output;
  std::function<void(std::string_view text)> errors;
  // Waits a moment while windows take a change.
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Runs the verb and gives its exit code.
// /list writes the header "Title,Class,Handle,Process,State" and one CSV record a listed window, in the
// listing's order; with an item file the listing is restricted to the windows it names.
// /hide and /show do what Hide and Show do to every window the item file names, then wait until each has
// taken the change or kChangeDeadline has passed, never asking a window anything; each window that did
// not take it is told on the errors as a CSV record of its class name, title and State ("gone" for one
// that has ended).
// The errors tell why nothing could be done: the item file's error as the error box words it, or the
// usage.
int RunVerb(Verb verb, const VerbContext& context);

// The usage, as /? prints it.
std::string_view VerbUsage();

}  // namespace zarvik
