// The end of a start-up that cannot go on, shared by the loaders and the shell that runs them.
#pragma once
#include <string_view>

namespace resources {

// Leaves graphics mode, writes the line (cp866) and ends the program with code 1.
[[noreturn]] void StopStartUp(std::string_view cp866_line);

}  // namespace resources
