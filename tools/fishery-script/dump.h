// The runner's state dump: the game's records as one JSON object.
#pragma once
#include <string>

namespace runner {

// notice: the line the player is told beside the picture; "Notice" appears only while one is.
std::string StateDumpJson(const std::string& notice = "");
// False when the file could not be written.
bool WriteDump(const std::string& path, const std::string& notice);

}  // namespace runner
