/*
 * Maps a request's method and path to a Reply and keeps no state between requests. The page of the
 * game is chosen beforehand: main calls PageToServe once with the candidates of DefaultPages, and
 * Route hands that text out from memory. The common headers are kept apart from a Reply's own, and
 * the session joins the two.
 */
#include "http_routes.h"

#include <unistd.h>

#include <cstdio>

#include "console_page.h"
#include "settings.h"

namespace seaserver {

namespace {

#ifndef FISHERY_INSTALLED_PAGE
// A build may define another path; this one is the fallback.
#define FISHERY_INSTALLED_PAGE "/usr/share/fishery/web/fishery.html"
#endif

// 64 MiB, or 67108864 bytes.
constexpr size_t kMaxPageBytes = 64u << 20;

Reply Text(int status, const char* body) {
  return Reply{status, "text/plain; charset=utf-8", body, {}};
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& CommonHeaders() {
  static const std::vector<std::pair<std::string, std::string>> kHeaders = {
      {"Server", "fishery-server"},
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"}};
  return kHeaders;
}

Reply Route(const Request& request, const std::string& page) {
  const std::string& path = request.path;
  // HEAD passes like GET and gets the full body here; the session drops it before sending.
  if (request.method != "GET" && request.method != "HEAD") {
    return Text(405, "method not allowed\n");
  }
  if (path == "/") return Reply{200, "text/html; charset=utf-8", page, {}};
  if (path == "/sea/hello") return Reply{200, "application/json", R"({"t":"hello","v":1})", {}};
  if (path == "/teacher") {
    // The console's script and styles are inline, so the policy has to allow them; its requests
    // may go to this server alone.
    return Reply{200,
                 "text/html; charset=utf-8",
                 ConsolePage(request.pupils_url),
                 {{"Content-Security-Policy",
                   "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                   "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'"}}};
  }
  return Text(404, "not found\n");
}

std::string PageToServe(const std::string& path, const std::vector<std::string>& defaults) {
  std::string page;
  if (!path.empty()) {
    // A path given explicitly is tried alone: when it fails, the defaults are not searched.
    if (ReadLimitedFile(path, page, kMaxPageBytes)) return page;
    std::fprintf(stderr, "fishery-server: %s not readable, serving a notice\n", path.c_str());
  } else {
    for (const std::string& candidate : defaults) {
      if (ReadLimitedFile(candidate, page, kMaxPageBytes)) return page;
    }
    std::fprintf(stderr, "fishery-server: no page of the game installed, serving a notice\n");
  }
  return "<!doctype html><meta charset=utf-8><title>Рыболовство</title>"
         "<p>Страница игры не установлена: соберите пакет игры (scripts/release.sh) и "
         "установите его, или соберите страницу (./web.sh) и запустите сервер с "
         "--page build-web/fishery.html.</p>";
}

std::vector<std::string> DefaultPages() {
  std::vector<std::string> pages = {FISHERY_INSTALLED_PAGE};
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    // readlink adds no terminating zero, so the length comes from n. A program at
    // /src/build/fishery-server yields /src/build/../build-web/fishery.html.
    std::string dir(exe, static_cast<size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    pages.push_back(dir + "../build-web/fishery.html");
  }
  return pages;
}

}  // namespace seaserver
