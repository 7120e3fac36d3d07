// What each HTTP address answers, apart from the sockets: the pupils' page, the console, the
// hello the page asks for before it offers the sea. The WebSocket at /ws is the session's.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace seaserver {

struct Reply {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // beyond the common ones
};

// The headers every answer carries.
const std::vector<std::pair<std::string, std::string>>& CommonHeaders();

struct Request {
  std::string method;      // as sent: "GET", "HEAD", ...
  std::string path;        // without its query
  std::string pupils_url;  // where the pupils open the page, as this request shows it
};

// `page` is the marked page.
Reply Route(const Request& request, const std::string& page);

// The pupils' page from `path`; without one, from the first of `defaults` there is; else a
// notice saying how to make it.
std::string PageToServe(const std::string& path, const std::vector<std::string>& defaults);

// Where a page is looked for without --page: the installed one, then the build tree's beside
// the program's own build directory.
std::vector<std::string> DefaultPages();

// The WebSocket's address, without its query.
constexpr const char* kSocketPath = "/ws";

}  // namespace seaserver
