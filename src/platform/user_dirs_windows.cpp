/*
 * Asks Windows for the current user's folders and account name and hands them on as UTF-8; a
 * failed folder lookup gives an empty string, which only the documents folder replaces with a
 * fallback.
 */
#include "platform/user_dirs.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/file_system.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

std::string KnownFolder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string dir;
  if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) dir = Utf8(path);
  ::CoTaskMemFree(path);
  return dir;
}

}  // namespace

std::string DocumentsDirectory() {
  // Both lookups run before the first test, since the list is built whole.
  for (const std::string& dir : {KnownFolder(FOLDERID_Documents), KnownFolder(FOLDERID_Profile)}) {
    if (!dir.empty() && IdentifyFile(dir).directory) return dir;
  }
  return CurrentDirectory();
}

std::string UserConfigHome() { return KnownFolder(FOLDERID_RoamingAppData); }

std::string UserStateHome() { return KnownFolder(FOLDERID_LocalAppData); }

std::string AccountName() {
  wchar_t name[257] = {};
  // Counted in characters, not bytes: 514 / 2 = 257.
  DWORD size = static_cast<DWORD>(sizeof name / sizeof name[0]);
  return ::GetUserNameW(name, &size) ? AccountNameFrom(nullptr, Utf8(name).c_str()) : "";
}

}  // namespace platform
