// Where the user keeps documents: the result cards go there.
#pragma once
#include <string>

namespace platform {

// XDG_DOCUMENTS_DIR from the environment, else from the text of user-dirs.dirs (lines
// XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path, as xdg-user-dirs writes them), else
// `home`. "" when there is nothing to go by.
std::string DocumentsDirectoryFrom(const std::string& env_value, const std::string& home,
                                   const std::string& user_dirs_text);

// The same from the environment and $XDG_CONFIG_HOME (or ~/.config)/user-dirs.dirs; a named
// directory that does not exist gives way to $HOME, and no $HOME to ".".
std::string DocumentsDirectory();

}  // namespace platform
