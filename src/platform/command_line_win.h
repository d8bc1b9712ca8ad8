#pragma once
#include <string>
#include <vector>

namespace zarvik {

// The arguments after the program's name, split by the platform's rules (blanks separate arguments, a
// stretch in double quotes may hold blanks, the quotes are dropped), as UTF-8.
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine);

}  // namespace zarvik
