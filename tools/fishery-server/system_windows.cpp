#include "system.h"

// winsock2.h before windows.h, which would bring the old winsock.h.
#include <winsock2.h>
#include <windows.h>
#include <bcrypt.h>
#include <iphlpapi.h>
#include <shellapi.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <vector>

#include "addresses.h"
#include "entropy.h"
#include "http_routes.h"
#include "platform/file_system.h"
#include "platform/user_dirs.h"
#include "platform/windows_text.h"
#include "settings.h"

namespace seaserver {

// Every adapter that is up, Wi-Fi and cable alike, and not the loopback: a laptop has several.
std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = ::GetAdaptersAddresses(
        AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
        reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return out;
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr;
       a = a->Next) {
    if (a->OperStatus != IfOperStatusUp || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
      const sockaddr* sa = u->Address.lpSockaddr;
      if (sa == nullptr || sa->sa_family != AF_INET) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.push_back(text);
    }
  }
  return out;
}

bool RandomBytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ULONG chunk = n > 0x10000000 ? 0x10000000 : static_cast<ULONG>(n);
    if (!BCRYPT_SUCCESS(
            ::BCryptGenRandom(nullptr, p, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      return false;
    }
    p += chunk;
    n -= chunk;
  }
  return true;
}

// The page is built in; one beside the program (an unpacked folder updated by hand) comes first.
std::vector<std::string> DefaultPages() {
  const std::string exe = platform::ExecutablePath(nullptr);
  if (exe.empty()) return {};
  return {platform::PathUnder(platform::ParentPath(exe), "fishery.html")};
}

std::string DefaultDb() {
  const std::string state = platform::UserStateHome();
  if (state.empty()) return std::string();
  const std::string dir = platform::PathUnder(state, "fishery");
  return platform::MakeDirectories(dir) ? platform::PathUnder(dir, "server.db") : std::string();
}

// The file inherits the user's own profile's permissions, which no other user may read.
bool CreatePrivateFile(const std::string& path, std::string& why) {
  const HANDLE h = ::CreateFileW(platform::Utf16(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    why = "cannot open " + path;
    return false;
  }
  ::CloseHandle(h);
  return true;
}

bool CreatePrivateFileHolding(const std::string& path, const std::string& text) {
  const HANDLE h = ::CreateFileW(platform::Utf16(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  ::CloseHandle(h);
  return ok;
}

std::string BuiltInPage() {
  const HRSRC found = ::FindResourceW(nullptr, L"FISHERY_PAGE", MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return std::string();
  const HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::string();
  return std::string(static_cast<const char*>(bytes), ::SizeofResource(nullptr, found));
}

const char* PlacesHelp() {
  return "  --page FILE              the pupils' page (the one built in, else fishery.html beside\n"
         "                           the program)\n"
         "  --db FILE                the database (%LOCALAPPDATA%\\fishery\\server.db)\n";
}

// Only from a console of its own (a double click, the Start menu): a server whose output goes
// to a file or a pipe is someone's script, and opens nothing.
void OpenInBrowser(const std::string& url) {
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;
  ::ShellExecuteW(nullptr, L"open", platform::Utf16(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace seaserver
