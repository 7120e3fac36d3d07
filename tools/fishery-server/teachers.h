// The teachers' keys.
#pragma once
#include <string>

namespace seaserver {

// The one teacher's key: kept in `path` (created 0600) when a path is given, else new each start.
// False with its reason on standard error.
bool TeacherKey(const std::string& path, std::string& key);

}  // namespace seaserver
