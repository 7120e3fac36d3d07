// Where the user keeps configuration, state and documents: the window settings, the kept game
// and the result cards go there.
#pragma once
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else $HOME/.config; relative directories are ignored, as the base directory
// rules say. "" when neither is absolute.
std::string ConfigHome(const char* xdg_config_home, const char* home);
// $XDG_STATE_HOME, else $HOME/.local/state, by the same rules.
std::string StateHome(const char* xdg_state_home, const char* home);

// XDG_DOCUMENTS_DIR from the environment, else from the text of user-dirs.dirs (lines
// XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path, as xdg-user-dirs writes them), else
// `home`. "" when there is nothing to go by.
std::string DocumentsDirectoryFrom(const std::string& env_value, const std::string& home,
                                   const std::string& user_dirs_text);

// The same from the environment and $XDG_CONFIG_HOME (or ~/.config)/user-dirs.dirs; a named
// directory that does not exist gives way to $HOME, and no $HOME to the working directory. Always
// absolute, so that a later change of directory does not move it.
std::string DocumentsDirectory();

// The user's own directories for settings and for state, absolute ("" when there is none):
// ConfigHome and StateHome from the environment, or on Windows %APPDATA% and %LOCALAPPDATA%.
std::string UserConfigHome();
std::string UserStateHome();

// The person's name as the account gives it: the full-name field of the password entry (`gecos`)
// up to its first comma, else the login name; surrounding spaces trimmed.
std::string AccountNameFrom(const char* gecos, const char* login);
// The same for the user running the program ("" when the account has no entry).
std::string AccountName();

}  // namespace platform
