// The server's network: one thread, one io_context; an HTTP session per connection, which
// becomes a WebSocket session at /ws. The sea service decides; the store keeps its events
// before their answers go out.
#pragma once
// Before Asio, whose coroutine header uses std::exchange without including it.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <boost/beast.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "entropy.h"
#include "sea_service.h"
#include "settings.h"
#include "store.h"

namespace seaserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr auto kHttpTimeout = std::chrono::seconds(15);
constexpr auto kIdleTimeout = std::chrono::seconds(60);  // pinged at half of it
constexpr size_t kMaxQueued = 1024;                      // a reader this slow is dropped
constexpr double kRatePerSecond = 20;
constexpr int kRefusalsBeforeClose = 10;

class Server;

// A WebSocket connection: reads one message at a time, writes from a bounded queue.
class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket socket, Server& server, ConnId id, std::string address)
      : ws_(std::move(socket)), server_(server), id_(id), address_(std::move(address)) {}
  void Start(http::request<http::empty_body> request);
  void Send(std::shared_ptr<const std::string> text);
  void CloseAfterQueue() {
    closing_ = true;
    if (!writing_) Finish();
  }
  ConnId id() const { return id_; }
  const std::string& address() const { return address_; }

 private:
  void Read();
  void OnRead(beast::error_code ec);
  void Write();
  void Finish();
  bool Allowed();

  websocket::stream<beast::tcp_stream> ws_;
  Server& server_;
  ConnId id_ = 0;
  std::string address_;  // the client's, as ClientAddress counts it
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
  std::string Peer();

  beast::tcp_stream stream_;
  Server& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::shared_ptr<http::response<http::string_body>> response_;
  bool upgraded_ = false;
};

class Server {
 public:
  Server(asio::io_context& io, const Options& options, Service& service, Store& store,
         std::string page)
      : acceptor_(io),
        retry_(io),
        options_(options),
        service_(service),
        store_(store),
        page_(std::move(page)) {}

  bool Listen(const tcp::endpoint& at, std::string& why);
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  void Accept();

  const std::string& page() const { return page_; }
  const Options& options() const { return options_; }
  // The pupils' address the server printed first, for consoles on its own machine.
  void SetPupilsUrl(std::string url) { pupils_url_ = std::move(url); }
  const std::string& pupils_url() const { return pupils_url_; }
  void Opened() { ++open_; }
  void Closed() { --open_; }

  // A play connection from `address` (as ClientAddress counts it), if its share allows; each
  // admitted one leaves once.
  bool Admit(const std::string& address);
  void Leave(const std::string& address);

  void Register(const std::shared_ptr<WsSession>& s) { sessions_[s->id()] = s; }
  ConnId NextId() { return ++next_id_; }
  void Unregister(ConnId id);

  // One message: its events stored, then its answers and the events' notices sent.
  void OnMessage(ConnId id, const std::string& text);
  void Refuse(ConnId id, const char* reason);

 private:
  void Deliver(const std::vector<Outgoing>& out);

  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  const Options& options_;
  Service& service_;
  Store& store_;
  std::string page_;
  std::string pupils_url_;
  SystemEntropy entropy_;
  size_t open_ = 0;
  ConnId next_id_ = 0;
  std::map<ConnId, std::weak_ptr<WsSession>> sessions_;
  std::map<std::string, size_t> per_address_;
};

// Serves until SIGINT, SIGTERM or `exit_after` seconds (0: never).
void Serve(asio::io_context& io, double exit_after);

}  // namespace seaserver
