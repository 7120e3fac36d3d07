/*
 * Accepts connections, limits them in total and per address, and passes each play message through
 * the service and the store. A message's events are saved first and applied second, and only then
 * do the answers and notices go out. Sessions are held by weak pointers, so the maps here never
 * keep a connection alive.
 */
#include "server.h"

#include <cstdio>

namespace seaserver {

// Each step runs only if the one before succeeded, so `why` holds the first failure.
bool Server::Listen(const tcp::endpoint& at, std::string& why) {
  beast::error_code ec;
  acceptor_.open(at.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(at, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) why = ec.message();
  return !ec;
}

void Server::Accept() {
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

bool Server::Admit(const std::string& address) {
  // A limit of 0 means no limit. With a limit of 2, a third connection is refused and the count
  // stays 2, so a refused one must not call Leave.
  size_t& n = per_address_[address];
  if (options_.max_per_address != 0 && n >= options_.max_per_address) {
    if (n == 0) per_address_.erase(address);
    return false;
  }
  ++n;
  return true;
}

void Server::Leave(const std::string& address) {
  const auto it = per_address_.find(address);
  if (it != per_address_.end() && --it->second == 0) per_address_.erase(it);
}

void Server::Unregister(ConnId id) {
  sessions_.erase(id);
  service_.Disconnect(id);
}

void Server::OnMessage(ConnId id, const std::string& text) {
  Step step = service_.Handle(id, text, entropy_);
  std::vector<Outgoing> out = std::move(step.answers);
  if (!step.events.empty()) {
    std::string why;
    if (!store_.Save(step.events, why)) {
      std::fprintf(stderr, "fishery-server: not stored: %s\n", why.c_str());
      // The answers assume the events were stored, so they are dropped; nothing is applied, and
      // the seas still match the store.
      out.clear();
      out.push_back({id, R"({"t":"error","reason":"не сохранено, повторите"})"});
    } else {
      for (const Event& e : step.events) service_.Apply(e, id, &out);
    }
  }
  Deliver(out);
  // Closing comes after Deliver so that the last answers are already queued.
  if (step.close) {
    const auto it = sessions_.find(id);
    if (it != sessions_.end()) {
      if (auto s = it->second.lock()) s->CloseAfterQueue();
    }
  }
}

void Server::Refuse(ConnId id, const char* reason) {
  // `reason` goes into the JSON unescaped, so it must hold no quotes or backslashes.
  Deliver({{id, std::string(R"({"t":"error","reason":")") + reason + "\"}"}});
}

void Server::Deliver(const std::vector<Outgoing>& out) {
  // The same text to many connections (a year's notices) is shared, not copied.
  std::shared_ptr<const std::string> last;
  for (const Outgoing& o : out) {
    // Only neighbours share: texts A, A, B, A make three strings.
    if (!last || *last != o.text) last = std::make_shared<const std::string>(o.text);
    const auto it = sessions_.find(o.to);
    if (it == sessions_.end()) continue;
    if (auto s = it->second.lock()) s->Send(last);
  }
}

void Serve(asio::io_context& io, double exit_after) {
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) { io.stop(); });
  asio::steady_timer deadline(io);
  if (exit_after > 0) {
    // Fractions count to the millisecond: 1.5 becomes 1500 ms.
    deadline.expires_after(std::chrono::milliseconds(static_cast<int64_t>(exit_after * 1000)));
    deadline.async_wait([&](beast::error_code e) {
      if (!e) io.stop();
    });
  }
  io.run();
}

}  // namespace seaserver
