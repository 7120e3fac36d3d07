// The runner's state dump: the game's records as one JSON object.
#pragma once
#include <string>

namespace runner {

std::string StateDumpJson();
bool WriteDump(const std::string& path);  // false when the file could not be written

}  // namespace runner
