#pragma once
#include <windows.h>

#include <optional>

namespace zarvik {

// The integrity level's relative identifier (SECURITY_MANDATORY_MEDIUM_RID...) of a token, or of a
// process's own token; empty when it cannot be read.
std::optional<DWORD> IntegrityLevelOfToken(HANDLE token);
std::optional<DWORD> IntegrityLevelOf(HANDLE process);

}  // namespace zarvik
