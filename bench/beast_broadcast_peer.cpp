// The class server's peer in bench/sea_broadcast.py: a plain Boost.Beast WebSocket server that
// sends every text message it receives to every connection, nothing else (no rules, no
// database, no JSON), on one thread as fishery-server runs. Prints its port; ends after the
// seconds given.
// usage: beast_broadcast_peer SECONDS
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <boost/beast.hpp>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

class Session;
// Holds raw pointers, so it keeps nothing alive: a session is in the set only from its finished
// handshake until a failed read or its destructor.
std::set<Session*> sessions;

class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(tcp::socket socket) : ws_(std::move(socket)) {}
  // Kept out of the constructor because shared_from_this needs an owning shared_ptr. From here on
  // the pending handlers' self copies own the session.
  void Start() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
    ws_.text(true);
    ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      sessions.insert(self.get());
      self->Read();
    });
  }
  void Send(const std::shared_ptr<const std::string>& text) {
    queue_.push_back(text);
    // The message being written stays at the front, so size 1 means no write was running. A second
    // Send makes it 2 and leaves the next write to the completion handler, as Beast allows one
    // async_write at a time.
    if (queue_.size() == 1) Write();
  }
  ~Session() { sessions.erase(this); }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        sessions.erase(self.get());
        return;
      }
      const auto text =
          std::make_shared<const std::string>(beast::buffers_to_string(self->buffer_.data()));
      // Without this the next read would append to the old message.
      self->buffer_.consume(self->buffer_.size());
      // Send only queues or starts a write, whose handler never runs inline, so the set cannot
      // change during this loop.
      for (Session* s : sessions) s->Send(text);
      self->Read();
    });
  }
  void Write() {
    // The buffer only refers to the string; the queue's front entry owns it until completion.
    ws_.async_write(asio::buffer(*queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, size_t) {
                      if (ec) return;
                      self->queue_.pop_front();
                      if (!self->queue_.empty()) self->Write();
                    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;
};

void Accept(tcp::acceptor& acceptor) {
  acceptor.async_accept([&acceptor](beast::error_code ec, tcp::socket socket) {
    if (!ec) std::make_shared<Session>(std::move(socket))->Start();
    Accept(acceptor);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  asio::io_context io(1);
  // Port 0 lets the system choose a free port.
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  std::printf("listening on 127.0.0.1:%u\n", acceptor.local_endpoint().port());
  // Piped output is buffered, so a waiting reader needs the flush.
  std::fflush(stdout);
  Accept(acceptor);
  asio::steady_timer end(io, std::chrono::seconds(seconds));
  end.async_wait([&io](beast::error_code) { io.stop(); });
  io.run();
  return 0;
}
