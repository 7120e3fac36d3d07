/*
 * Runs one WebSocket connection from handshake to release. After the accept, one read is out at a
 * time and its handler starts the next, while Send queues texts that Write sends one by one.
 * Errors on either path lead to Finish, and the pending callbacks hold a shared pointer that keeps
 * the session alive.
 */
#include "server.h"

namespace seaserver {

void WsSession::Start(http::request<http::empty_body> request) {
  ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(10), kIdleTimeout, true});
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& r) { r.set(http::field::server, "fishery-server"); }));
  ws_.read_message_max(kMaxMessageBytes);
  ws_.text(true);
  ws_.auto_fragment(false);
  // The WebSocket stream's own timeouts, set above, replace the TCP stream's timer, which would
  // interfere with them.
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

// A token bucket holding at most one second's worth: half a second of silence gives back half of
// kRatePerSecond, and a long silence allows no larger burst.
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
  // Without this the next message would be appended to this one.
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

// The front text stays queued until its write completes, because asio::buffer only points at its
// bytes.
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

// A read and a write can both fail, so gone_ makes the server's counts drop only once.
void WsSession::Finish() {
  if (gone_) return;
  gone_ = true;
  queue_.clear();
  server_.Unregister(id_);
  server_.Leave(address_);
  server_.Closed();
  if (ws_.is_open() && !writing_) {
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) {});
  }
}

}  // namespace seaserver
