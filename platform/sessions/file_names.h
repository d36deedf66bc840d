// Files named as the programs' command lines name them: in UTF-8, on every system. Windows' narrow
// calls would read a name in the ANSI code page instead and lose every character outside it, so
// there a file is opened by its name in UTF-16.
#pragma once

#include <filesystem>
#include <string_view>

// The path of the file named `name` (UTF-8).
std::filesystem::path PathFromUtf8(std::string_view name);
