// fishery-server: the class's shared sea, served from the teacher's machine. One thread, one
// io_context: HTTP for the pupil's page, the console and the hello; WebSocket for the play.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <qrencode.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// Before Asio, whose coroutine header uses std::exchange without including it.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <boost/beast.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "console_page.h"
#include "platform/data_file.h"
#include "sea_service.h"
#include "store.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using seaserver::ConnId;

constexpr auto kHttpTimeout = std::chrono::seconds(15);
constexpr auto kIdleTimeout = std::chrono::seconds(60);  // pinged at half of it
constexpr size_t kMaxQueued = 1024;                      // a reader this slow is dropped
constexpr double kRatePerSecond = 20;
constexpr int kRefusalsBeforeClose = 10;
constexpr size_t kMaxPageBytes = 64u << 20;

struct Options {
  std::string listen = "0.0.0.0:8417";
  std::string page;
  std::string db;
  std::string key_file;
  double exit_after = 0;
  size_t max_connections = 500;
};

void Usage(FILE* to = stderr) {
  std::fprintf(to,
               "usage: fishery-server [--listen ADDR:PORT] [--page fishery.html] [--db FILE]\n"
               "                      [--teacher-key-file FILE] [--max-connections N]\n"
               "                      [--exit-after SECONDS]\n");
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--listen") {
      o.listen = value;
    } else if (arg == "--page") {
      o.page = value;
    } else if (arg == "--db") {
      o.db = value;
    } else if (arg == "--teacher-key-file") {
      o.key_file = value;
    } else if (arg == "--exit-after") {
      char* end = nullptr;
      o.exit_after = std::strtod(value.c_str(), &end);
      if (*end != '\0' || !(o.exit_after > 0)) return false;
    } else if (arg == "--max-connections") {
      char* end = nullptr;
      const unsigned long n = std::strtoul(value.c_str(), &end, 10);
      if (*end != '\0' || n < 1 || n > 100000) return false;
      o.max_connections = n;
    } else {
      return false;
    }
  }
  return true;
}

bool RandomBytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (!RandomBytes(raw.data(), raw.size())) return std::string();
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

class SystemEntropy : public seaserver::Entropy {
 public:
  std::string Token() override { return RandomHex(16); }
  uint32_t Below(uint32_t range) override {
    if (range == 0) return 0;
    const uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    for (int i = 0; i < 64; ++i) {
      uint32_t v = 0;
      if (!RandomBytes(&v, sizeof v)) break;
      if (v < limit) return v % range;
    }
    return 0;
  }
  uint32_t Hundredths() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const time_t t = ts.tv_sec;
    tm local{};
    localtime_r(&t, &local);
    return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
                                 ts.tv_nsec / 10000000);
  }
  model::CardDate Today() override {
    const time_t t = std::time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
};

class Server;

// A WebSocket connection: reads one message at a time, writes from a bounded queue.
class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket socket, Server& server, ConnId id)
      : ws_(std::move(socket)), server_(server), id_(id) {}
  void Start(http::request<http::empty_body> request);
  void Send(std::shared_ptr<const std::string> text);
  void CloseAfterQueue() {
    closing_ = true;
    if (!writing_) Finish();
  }
  ConnId id() const { return id_; }

 private:
  void Read();
  void OnRead(beast::error_code ec);
  void Write();
  void Finish();
  bool Allowed();

  websocket::stream<beast::tcp_stream> ws_;
  Server& server_;
  ConnId id_ = 0;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  bool writing_ = false;
  bool closing_ = false;
  bool gone_ = false;
  double tokens_ = kRatePerSecond;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  int refusals_ = 0;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, Server& server) : stream_(std::move(socket)), server_(server) {}
  ~HttpSession();
  void Read();

 private:
  void OnRead(beast::error_code ec);
  void Answer();

  beast::tcp_stream stream_;
  Server& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::shared_ptr<http::response<http::string_body>> response_;
  bool upgraded_ = false;
};

class Server {
 public:
  Server(asio::io_context& io, const Options& options, seaserver::Service& service,
         seaserver::Store& store, std::string page)
      : acceptor_(io),
        retry_(io),
        options_(options),
        service_(service),
        store_(store),
        page_(std::move(page)) {}

  bool Listen(const tcp::endpoint& at, std::string& why) {
    beast::error_code ec;
    acceptor_.open(at.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) why = ec.message();
    return !ec;
  }
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  void Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        // Out of descriptors or a peer gone at once: try again shortly, never spin.
        retry_.expires_after(std::chrono::milliseconds(100));
        retry_.async_wait([this](beast::error_code) { Accept(); });
        return;
      }
      if (open_ >= options_.max_connections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        // Small messages go at once: a year's notices must not wait for delayed ACKs.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), *this)->Read();
      }
      Accept();
    });
  }

  const std::string& page() const { return page_; }
  void Opened() { ++open_; }
  void Closed() { --open_; }

  ConnId Register(const std::shared_ptr<WsSession>& s) {
    sessions_[s->id()] = s;
    return s->id();
  }
  ConnId NextId() { return ++next_id_; }
  void Unregister(ConnId id) {
    sessions_.erase(id);
    service_.Disconnect(id);
  }

  // One message: its events stored, then its answers and the events' notices sent.
  void OnMessage(ConnId id, const std::string& text) {
    seaserver::Step step = service_.Handle(id, text, entropy_);
    std::vector<seaserver::Outgoing> out = std::move(step.answers);
    if (!step.events.empty()) {
      std::string why;
      if (!store_.Save(step.events, why)) {
        std::fprintf(stderr, "fishery-server: not stored: %s\n", why.c_str());
        out.clear();
        out.push_back({id, R"({"t":"error","reason":"не сохранено, повторите"})"});
      } else {
        for (const seaserver::Event& e : step.events) service_.Apply(e, id, &out);
      }
    }
    Deliver(out);
    if (step.close) {
      const auto it = sessions_.find(id);
      if (it != sessions_.end()) {
        if (auto s = it->second.lock()) s->CloseAfterQueue();
      }
    }
  }
  void Refuse(ConnId id, const char* reason) {
    Deliver({{id, std::string(R"({"t":"error","reason":")") + reason + "\"}"}});
  }

 private:
  void Deliver(const std::vector<seaserver::Outgoing>& out) {
    // The same text to many connections (a year's notices) is shared, not copied.
    std::shared_ptr<const std::string> last;
    for (const seaserver::Outgoing& o : out) {
      if (!last || *last != o.text) last = std::make_shared<const std::string>(o.text);
      const auto it = sessions_.find(o.to);
      if (it == sessions_.end()) continue;
      if (auto s = it->second.lock()) s->Send(last);
    }
  }

  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  const Options& options_;
  seaserver::Service& service_;
  seaserver::Store& store_;
  std::string page_;
  SystemEntropy entropy_;
  size_t open_ = 0;
  ConnId next_id_ = 0;
  std::map<ConnId, std::weak_ptr<WsSession>> sessions_;
};

// ---- HTTP ----

HttpSession::~HttpSession() {
  if (!upgraded_) server_.Closed();
}

void HttpSession::Read() {
  if (response_ == nullptr) server_.Opened();
  parser_.emplace();
  parser_->header_limit(8192);
  parser_->body_limit(0);
  stream_.expires_after(kHttpTimeout);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
}

void HttpSession::OnRead(beast::error_code ec) {
  if (ec) {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return;
  }
  Answer();
}

void HttpSession::Answer() {
  http::request<http::empty_body> request = parser_->release();
  const std::string target(request.target());
  const std::string path = target.substr(0, target.find('?'));
  if (path == "/ws" && websocket::is_upgrade(request)) {
    upgraded_ = true;
    auto ws = std::make_shared<WsSession>(stream_.release_socket(), server_, server_.NextId());
    server_.Register(ws);
    ws->Start(std::move(request));
    return;
  }
  auto response = std::make_shared<http::response<http::string_body>>();
  response->version(request.version());
  response->keep_alive(request.keep_alive());
  response->set(http::field::server, "fishery-server");
  response->set(http::field::cache_control, "no-store");
  response->set("X-Content-Type-Options", "nosniff");
  response->set("Referrer-Policy", "no-referrer");
  const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
  if (!get) {
    response->result(http::status::method_not_allowed);
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = "method not allowed\n";
  } else if (path == "/") {
    response->result(http::status::ok);
    response->set(http::field::content_type, "text/html; charset=utf-8");
    response->body() = server_.page();
  } else if (path == "/sea/hello") {
    response->result(http::status::ok);
    response->set(http::field::content_type, "application/json");
    response->body() = R"({"t":"hello","v":1})";
  } else if (path == "/teacher") {
    response->result(http::status::ok);
    response->set(http::field::content_type, "text/html; charset=utf-8");
    response->set("Content-Security-Policy",
                  "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                  "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'");
    response->body() = seaserver::kConsolePage;
  } else {
    response->result(http::status::not_found);
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = "not found\n";
  }
  response->prepare_payload();
  if (request.method() == http::verb::head) response->body().clear();
  response_ = response;
  stream_.expires_after(kHttpTimeout);
  http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec || !self->response_->keep_alive()) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    self->Read();
  });
}

// ---- WebSocket ----

void WsSession::Start(http::request<http::empty_body> request) {
  ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(10), kIdleTimeout, true});
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& r) { r.set(http::field::server, "fishery-server"); }));
  ws_.read_message_max(seaserver::kMaxMessageBytes);
  ws_.text(true);
  ws_.auto_fragment(false);
  beast::get_lowest_layer(ws_).expires_never();
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->Finish();
    self->Read();
  });
}

void WsSession::Read() {
  ws_.async_read(buffer_,
                 [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
}

bool WsSession::Allowed() {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  tokens_ = std::min(kRatePerSecond, tokens_ + seconds * kRatePerSecond);
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

void WsSession::OnRead(beast::error_code ec) {
  if (ec) return Finish();
  const std::string text = beast::buffers_to_string(buffer_.data());
  buffer_.consume(buffer_.size());
  if (closing_) return;
  if (!Allowed()) {
    server_.Refuse(id_, "слишком часто");
    if (++refusals_ >= kRefusalsBeforeClose) return CloseAfterQueue();
  } else if (!ws_.got_text()) {
    server_.Refuse(id_, "нужен текст");
  } else {
    refusals_ = 0;
    server_.OnMessage(id_, text);
  }
  if (!closing_) Read();
}

void WsSession::Send(std::shared_ptr<const std::string> text) {
  if (gone_ || closing_) return;
  if (queue_.size() >= kMaxQueued) {
    beast::get_lowest_layer(ws_).socket().close();
    return Finish();
  }
  queue_.push_back(std::move(text));
  if (!writing_) Write();
}

void WsSession::Write() {
  if (queue_.empty()) {
    writing_ = false;
    if (closing_) Finish();
    return;
  }
  writing_ = true;
  ws_.async_write(asio::buffer(*queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, size_t) {
                    self->writing_ = false;
                    // Finished while the write was out: its queue is gone already.
                    if (ec || self->gone_) return self->Finish();
                    self->queue_.pop_front();
                    self->Write();
                  });
}

void WsSession::Finish() {
  if (gone_) return;
  gone_ = true;
  queue_.clear();
  server_.Unregister(id_);
  server_.Closed();
  if (ws_.is_open() && !writing_) {
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) {});
  }
}

// ---- start-up ----

// A regular file of at most `limit` bytes; anything else (a FIFO, a device, a larger file) is
// refused before it can block or swell the start, with its reason on standard error.
bool ReadFile(const std::string& path, std::string& out, size_t limit) {
  std::string why;
  bool missing = false;
  if (platform::ReadSmallFile(path, limit, out, why, &missing)) return true;
  if (!missing) std::fprintf(stderr, "fishery-server: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// The teacher's key: kept in `path` (created 0600) when a path is given, else new each start.
bool TeacherKey(const std::string& path, std::string& key) {
  if (path.empty()) {
    key = RandomHex(16);
    return !key.empty();
  }
  std::string text;
  if (ReadFile(path, text, 4096)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
    if (text.size() < 16) {
      std::fprintf(stderr, "fishery-server: %s: the key is shorter than 16 characters\n",
                   path.c_str());
      return false;
    }
    key = text;
    return true;
  }
  key = RandomHex(16);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || key.empty()) return false;
  const std::string line = key + "\n";
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return ok;
}

bool MakeDirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      const std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

std::string DefaultDb() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string dir;
  if (state != nullptr && state[0] == '/') {
    dir = state;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home != nullptr ? home : ".") + "/.local/state";
  }
  dir += "/fishery";
  return MakeDirs(dir) ? dir + "/server.db" : std::string();
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    if ((a->ifa_flags & IFF_LOOPBACK) != 0 || (a->ifa_flags & IFF_UP) == 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.push_back(text);
  }
  freeifaddrs(list);
  return out;
}

// The address as a QR code of Unicode half blocks, two modules a character row, light modules
// drawn so that a dark terminal shows the code as printed on paper, with its quiet zone.
void PrintQr(const std::string& text) {
  QRcode* qr = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (qr == nullptr) return;
  const int w = qr->width;
  const int margin = 2;
  auto dark = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= w) return false;
    return (qr->data[y * w + x] & 1) != 0;
  };
  for (int y = -margin; y < w + margin; y += 2) {
    std::string row;
    for (int x = -margin; x < w + margin; ++x) {
      const bool top = !dark(x, y);
      const bool bottom = y + 1 < w + margin && !dark(x, y + 1);
      row += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    std::printf("  %s\n", row.c_str());
  }
  QRcode_free(qr);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    Usage(stdout);
    return 0;
  }
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  const size_t colon = options.listen.rfind(':');
  beast::error_code ec;
  const asio::ip::address address =
      asio::ip::make_address(options.listen.substr(0, colon == std::string::npos ? 0 : colon), ec);
  char* end = nullptr;
  const unsigned long port =
      colon == std::string::npos ? 0 : std::strtoul(options.listen.c_str() + colon + 1, &end, 10);
  if (ec || colon == std::string::npos || *end != '\0' || port > 65535) {
    std::fprintf(stderr, "fishery-server: --listen wants ADDR:PORT, e.g. 0.0.0.0:8417\n");
    return 2;
  }

  std::string page;
  if (options.page.empty() || !ReadFile(options.page, page, kMaxPageBytes)) {
    page =
        "<!doctype html><meta charset=utf-8><title>Рыболовство</title>"
        "<p>Страница игры не собрана: соберите её (./web.sh) и запустите сервер с "
        "--page build-web/fishery.html.</p>";
    if (!options.page.empty()) {
      std::fprintf(stderr, "fishery-server: %s not readable, serving a notice\n",
                   options.page.c_str());
    }
  }

  std::string key;
  if (!TeacherKey(options.key_file, key)) {
    std::fprintf(stderr, "fishery-server: no teacher key\n");
    return 1;
  }
  if (options.db.empty()) options.db = DefaultDb();
  seaserver::Store store;
  std::string why;
  if (options.db.empty() || !store.Open(options.db, why)) {
    std::fprintf(stderr, "fishery-server: database %s: %s\n", options.db.c_str(), why.c_str());
    return 1;
  }
  seaserver::Service service(key);
  std::vector<seaserver::Event> events;
  if (!store.Load(events, why)) {
    std::fprintf(stderr, "fishery-server: database %s: %s\n", options.db.c_str(), why.c_str());
    return 1;
  }
  size_t damaged = 0;
  for (const seaserver::Event& e : events) {
    if (!service.Apply(e, seaserver::kNoConn, nullptr)) ++damaged;
  }
  if (damaged != 0) {
    std::fprintf(stderr, "fishery-server: %zu stored events did not fit and were left out\n",
                 damaged);
  }

  asio::io_context io(1);
  Server server(io, options, service, store, seaserver::MarkedSeaPage(page));
  if (!server.Listen(tcp::endpoint(address, static_cast<uint16_t>(port)), why)) {
    std::fprintf(stderr, "fishery-server: cannot listen on %s: %s\n", options.listen.c_str(),
                 why.c_str());
    return 1;
  }
  const uint16_t bound = server.Port();
  std::printf("fishery-server: listening on %s:%u, %zu seas restored from %s\n",
              address.to_string().c_str(), bound, service.SeaCount(), options.db.c_str());
  std::vector<std::string> pupils;
  if (address.is_unspecified()) {
    pupils = LocalAddresses();
    pupils.push_back("127.0.0.1");
  } else {
    pupils.push_back(address.to_string());
  }
  std::printf("Ученики открывают в браузере:\n");
  for (const std::string& a : pupils) std::printf("  http://%s:%u/\n", a.c_str(), bound);
  PrintQr("http://" + pupils.front() + ":" + std::to_string(bound) + "/");
  const std::string console_host = address.is_unspecified() ? "127.0.0.1" : address.to_string();
  std::printf("Пульт учителя (ключ никому не показывайте):\n  http://%s:%u/teacher#key=%s\n",
              console_host.c_str(), bound, key.c_str());
  std::fflush(stdout);

  server.Accept();
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) { io.stop(); });
  asio::steady_timer deadline(io);
  if (options.exit_after > 0) {
    deadline.expires_after(
        std::chrono::milliseconds(static_cast<int64_t>(options.exit_after * 1000)));
    deadline.async_wait([&](beast::error_code e) {
      if (!e) io.stop();
    });
  }
  io.run();
  return 0;
}
