/*
 * Serves one HTTP connection: Read waits for a request, Answer writes the reply, and a kept-alive
 * connection goes back to Read. An admitted WebSocket upgrade leaves this loop, its socket moving
 * to a WsSession. Each pending read or write holds a shared pointer to the session, which
 * therefore outlives the operation.
 */
#include "addresses.h"
#include "http_routes.h"
#include "server.h"

namespace seaserver {

HttpSession::~HttpSession() {
  // After an upgrade the connection lives on in the WsSession, so its end is not reported here.
  if (!upgraded_) server_.Closed();
}

void HttpSession::Read() {
  // response_ is still null on the first read alone, so a kept-alive connection is reported once
  // and not once per request.
  if (response_ == nullptr) server_.Opened();
  // A parser takes a single message, so every round needs a new one.
  parser_.emplace();
  parser_->header_limit(8192);
  // No route takes a body, so a request that brings one fails in the read.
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

std::string HttpSession::Peer() {
  beast::error_code ec;
  const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
  return ec ? std::string() : peer.address().to_string();
}

namespace {

// Every value of a header, as one list.
std::string Joined(const http::request<http::empty_body>& request, const char* name) {
  std::string joined;
  const auto [first, last] = request.equal_range(name);
  for (auto f = first; f != last; ++f) {
    if (!joined.empty()) joined += ',';
    joined += f->value();
  }
  return joined;
}

}  // namespace

void HttpSession::Answer() {
  http::request<http::empty_body> request = parser_->release();
  const std::string target(request.target());
  // "/teacher?x=1" becomes "/teacher"; without a question mark find gives npos and the whole
  // target stays.
  const std::string path = target.substr(0, target.find('?'));
  const std::string peer = Peer();
  const std::string& proxy = server_.options().trusted_proxy;
  Reply reply;
  if (path == kSocketPath && websocket::is_upgrade(request)) {
    std::string client = ClientAddress(peer, Joined(request, "X-Forwarded-For"), proxy);
    if (server_.Admit(client)) {
      upgraded_ = true;
      // release_socket takes the socket out of stream_, so nothing can be read or written through
      // it afterwards; hence the return below.
      auto ws = std::make_shared<WsSession>(stream_.release_socket(), server_, server_.NextId(),
                                            std::move(client));
      server_.Register(ws);
      ws->Start(std::move(request));
      return;
    }
    reply = Reply{429, "text/plain; charset=utf-8", "too many connections from one address\n", {}};
  } else {
    const bool via_proxy = FromTrustedProxy(peer, proxy);
    const std::string url = PupilsUrl(
        std::string(request[http::field::host]), via_proxy,
        via_proxy ? Joined(request, "X-Forwarded-Proto") : std::string(), server_.pupils_url());
    reply = Route({std::string(request.method_string()), path, url}, server_.page());
  }
  auto response = std::make_shared<http::response<http::string_body>>();
  response->version(request.version());
  response->keep_alive(request.keep_alive());
  for (const auto& [name, value] : CommonHeaders()) response->set(name, value);
  for (const auto& [name, value] : reply.headers) response->set(name, value);
  response->result(static_cast<unsigned>(reply.status));
  response->set(http::field::content_type, reply.content_type);
  response->body() = reply.body;
  response->prepare_payload();
  // Cleared only after prepare_payload, so that Content-Length still tells the size a GET would
  // bring.
  if (request.method() == http::verb::head) response->body().clear();
  // The member keeps the message alive while async_write runs, because Beast holds only a
  // reference to it.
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
