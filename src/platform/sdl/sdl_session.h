// The desktop program's dealings with its surroundings around the window: the signals that end
// it, the leftovers of an earlier run, and the environment the video libraries read.
#pragma once
#include <string>

namespace sdlhost {

// SIGTERM, SIGINT and SIGHUP only raise a flag; the host's poll ends the program on seeing it,
// so that it ends as a confirmed leave does: the window settings saved, exit code 0.
void CatchEndSignals();
bool EndSignalled();

// Temporary files that a run ended mid-write left beside the settings file: those of a process
// no longer running, under PendingFile's names or the PATH.tmpPID of earlier versions.
void RemoveStaleTemporaries(const std::string& path);

// A fault that ends the program before its window shows, on standard error, and on Windows,
// where a program started from the Start menu has none, in a message box too.
void ReportStartFault(const std::string& line);

// Before the video subsystem starts: when the software renderer will draw, Mesa (loaded for
// the X server's GLX all the same) is told to keep no shader cache in the user's home.
void KeepNoShaderCache();

}  // namespace sdlhost
