#include "http_routes.h"

#include <cstdio>

#include "console_page.h"
#include "settings.h"

namespace seaserver {

namespace {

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

Reply Route(const std::string& method, const std::string& path, const std::string& page) {
  if (method != "GET" && method != "HEAD") return Text(405, "method not allowed\n");
  if (path == "/") return Reply{200, "text/html; charset=utf-8", page, {}};
  if (path == "/sea/hello") return Reply{200, "application/json", R"({"t":"hello","v":1})", {}};
  if (path == "/teacher") {
    return Reply{200,
                 "text/html; charset=utf-8",
                 kConsolePage,
                 {{"Content-Security-Policy",
                   "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                   "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'"}}};
  }
  return Text(404, "not found\n");
}

std::string PageToServe(const std::string& path) {
  std::string page;
  if (!path.empty() && ReadLimitedFile(path, page, kMaxPageBytes)) return page;
  if (!path.empty()) {
    std::fprintf(stderr, "fishery-server: %s not readable, serving a notice\n", path.c_str());
  }
  return "<!doctype html><meta charset=utf-8><title>Рыболовство</title>"
         "<p>Страница игры не собрана: соберите её (./web.sh) и запустите сервер с "
         "--page build-web/fishery.html.</p>";
}

}  // namespace seaserver
