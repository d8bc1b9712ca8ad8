#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zarvik {

// The arguments after the program's name, as UTF-8. Blanks and control characters (every character up to
// and including the space) separate arguments; a stretch in double quotes may hold them; the quotes are
// dropped. A backslash is an ordinary character, so that a quoted folder may end in one.
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine);

// The command line after the program's name and the separators that follow it, exactly as it stands:
// what SplitCommandLine splits into the arguments.
std::wstring_view CommandLineArguments(const wchar_t* commandLine);

}  // namespace zarvik
