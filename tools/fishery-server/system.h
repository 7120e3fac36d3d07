// What the server does differently on each system (system_posix.cpp, system_windows.cpp), beside
// the functions of the other rooms' headers that live there too: LocalAddresses, RandomBytes,
// DefaultPages and DefaultDb.
#pragma once

#include <string>

namespace seaserver {

// Makes the database's file, readable by its owner alone, unless it is there already.
bool CreatePrivateFile(const std::string& path, std::string& why);

// A new file readable by its owner alone holding `text`; false when the name is taken (by
// anything, a link even) or the file cannot be written whole.
bool CreatePrivateFileHolding(const std::string& path, const std::string& text);

// The pupils' page carried inside the program ("" when it carries none).
std::string BuiltInPage();

// The --page and --db lines of the usage text: where the page and the database are found.
const char* PlacesHelp();

// Shows `url` in the user's browser, where a person started the server by hand.
void OpenInBrowser(const std::string& url);

}  // namespace seaserver
