#include "addresses.h"
#include "http_routes.h"
#include "server.h"

namespace seaserver {

HttpSession::~HttpSession() {
  if (upgraded_) return;
  server_.Closed();
  if (!counted_.empty()) server_.places().Give(counted_);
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

std::string HttpSession::Client(const http::request<http::empty_body>& request) {
  beast::error_code ec;
  const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
  std::string forwarded;
  const auto [first, last] = request.equal_range("X-Forwarded-For");
  for (auto f = first; f != last; ++f) {
    if (!forwarded.empty()) forwarded += ',';
    forwarded += f->value();
  }
  return ClientAddress(ec ? std::string() : peer.address().to_string(), forwarded,
                       server_.options().trusted_proxy);
}

void HttpSession::Answer() {
  http::request<http::empty_body> request = parser_->release();
  const std::string target(request.target());
  const std::string path = target.substr(0, target.find('?'));
  std::string client = Client(request);
  if (counted_.empty()) {
    // From the trusted proxy: the place is its client's.
    const Places::Place place = server_.places().Take(client);
    if (place == Places::Place::None) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      return;
    }
    counted_ = client;
    console_only_ = console_only_ || place == Places::Place::ConsoleOnly;
  }
  if (path == kSocketPath && websocket::is_upgrade(request)) {
    upgraded_ = true;
    auto ws = std::make_shared<WsSession>(stream_.release_socket(), server_, server_.NextId(),
                                          std::move(client), std::move(counted_), console_only_);
    server_.Register(ws);
    ws->Start(std::move(request));
    return;
  }
  const Reply reply = Route(std::string(request.method_string()), path, server_.page());
  auto response = std::make_shared<http::response<http::string_body>>();
  response->version(request.version());
  // A place kept for consoles serves one request, never an idle connection.
  response->keep_alive(request.keep_alive() && !console_only_);
  for (const auto& [name, value] : CommonHeaders()) response->set(name, value);
  for (const auto& [name, value] : reply.headers) response->set(name, value);
  response->result(static_cast<unsigned>(reply.status));
  response->set(http::field::content_type, reply.content_type);
  response->body() = reply.body;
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

}  // namespace seaserver
