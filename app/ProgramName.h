#pragma once

#include <string>
#include <string_view>

// The program's name as the About box and the licence agreement show it: the
// executable's display name without its extension, where it has one.
std::string ProgramName();

// The display name without a four-character extension at its very end (a '.' and
// three characters, counted as characters, not bytes, as in "Name.exe"); a name
// without one is kept whole.
std::string ProgramNameOf(std::string_view executableDisplayName);
