#include "server.h"

#include <cstdio>

#include "addresses.h"

namespace seaserver {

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
    beast::error_code ec2;
    const tcp::endpoint peer = socket.remote_endpoint(ec2);
    // The trusted proxy holds no places itself: its clients do, once its header names them.
    std::string counted = ec2 ? std::string() : CanonicalAddress(peer.address().to_string());
    if (!counted.empty() && counted == CanonicalAddress(options_.trusted_proxy)) counted.clear();
    const size_t keep = std::min(kConsolePlaces, options_.max_connections / 2);
    const Places::Place place = ec2 || open_ >= options_.max_connections ? Places::Place::None
                                : counted.empty()                        ? Places::Place::Any
                                                                         : places_.Take(counted);
    if (place == Places::Place::None) {
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      // Small messages go at once: a year's notices must not wait for delayed ACKs.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      const bool console_only =
          place == Places::Place::ConsoleOnly || open_ >= options_.max_connections - keep;
      std::make_shared<HttpSession>(std::move(socket), *this, std::move(counted), console_only)
          ->Read();
    }
    Accept();
  });
}

void Server::Unregister(ConnId id) {
  sessions_.erase(id);
  service_.Disconnect(id);
}

void Server::OnMessage(ConnId id, const std::string& address, const std::string& text,
                       bool console_only) {
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  Step step = service_.Handle(id, text, entropy_, attempts_.MayTry(address, now), console_only);
  if (step.missed) attempts_.Missed(address, now);
  if (step.guessed) attempts_.Succeeded(address);
  std::vector<Outgoing> out = std::move(step.answers);
  if (!step.events.empty()) {
    std::string why;
    if (!store_.Save(step.events, why)) {
      std::fprintf(stderr, "fishery-server: not stored: %s\n", why.c_str());
      out.clear();
      if (step.events.front().kind == Event::Kind::Decide) {
        // The page sends it again by itself; the console shows the company's trouble.
        out.push_back(
            {id, R"({"t":"unsaved","year":)" + std::to_string(step.events.front().year) + "}"});
        service_.Unsaved(id, out);
      } else {
        out.push_back({id, R"({"t":"error","reason":"не сохранено, повторите"})"});
      }
    } else {
      for (const Event& e : step.events) service_.Apply(e, id, &out);
    }
  }
  Deliver(out);
  for (const std::string& code : service_.TakeProgressDue()) PaceProgress(code);
  if (step.close) step.displaced.push_back(id);
  for (ConnId c : step.displaced) {
    const auto it = sessions_.find(c);
    if (it != sessions_.end()) {
      if (auto s = it->second.lock()) s->CloseAfterQueue();
    }
  }
}

void Server::PaceProgress(const std::string& code) {
  Pace& pace = paces_[code];
  if (pace.waiting) return;
  const auto due = pace.last + kProgressEvery;
  if (std::chrono::steady_clock::now() >= due) return SendProgress(code);
  if (!pace.timer) pace.timer = std::make_unique<asio::steady_timer>(acceptor_.get_executor());
  pace.waiting = true;
  pace.timer->expires_at(due);
  pace.timer->async_wait([this, code](beast::error_code ec) {
    if (ec) return;
    paces_[code].waiting = false;
    SendProgress(code);
  });
}

void Server::SendProgress(const std::string& code) {
  paces_[code].last = std::chrono::steady_clock::now();
  std::vector<Outgoing> out;
  service_.Progress(code, out);
  Deliver(out);
}

void Server::Refuse(ConnId id, const char* reason) {
  Deliver({{id, std::string(R"({"t":"error","reason":")") + reason + "\"}"}});
}

void Server::Deliver(const std::vector<Outgoing>& out) {
  // The same text to many connections (a year's notices) is shared, not copied.
  std::shared_ptr<const std::string> last;
  for (const Outgoing& o : out) {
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
    deadline.expires_after(std::chrono::milliseconds(static_cast<int64_t>(exit_after * 1000)));
    deadline.async_wait([&](beast::error_code e) {
      if (!e) io.stop();
    });
  }
  io.run();
}

}  // namespace seaserver
