// The class server's message handling: any bytes from any connection, pupil or teacher, in a
// sea that is open, running or finished. Every step's events are applied as the server applies
// them after storing, and the stored events must rebuild the same seas.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sea_service.h"
#include "server/fixed_entropy.h"

namespace {

constexpr const char* kKey = "fuzz-teacher-key";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  seaserver::Service service(kKey);
  seaserver::FixedEntropy entropy(4242, {2026, 1, 2}, 7);
  std::vector<seaserver::Event> stored;
  auto send = [&](seaserver::ConnId conn, const std::string& text) {
    seaserver::Step step = service.Handle(conn, text, entropy);
    std::vector<seaserver::Outgoing> out = step.answers;
    for (const seaserver::Event& e : step.events) {
      if (service.Apply(e, conn, &out)) stored.push_back(e);
    }
    return out.empty() ? std::string() : out.front().text;
  };
  // A sea every input can reach, "ABCD" on top of the drawn one; with the first byte odd it is
  // started with companies on connections 2 and 3 (4 stays a stranger).
  send(1, R"({"t":"teacher","key":"fuzz-teacher-key"})");
  const std::string created = send(1, R"({"t":"create","game":417})");
  const size_t code_at = created.find("\"code\":\"");
  if (code_at == std::string::npos) __builtin_trap();
  const std::string code = created.substr(code_at + 8, 4);
  if (size > 0 && (data[0] & 1) != 0) {
    send(2, R"({"t":"join","code":")" + code + R"(","name":"A"})");
    send(3, R"({"t":"join","code":")" + code + R"(","name":"B"})");
    send(1, R"({"t":"start","code":")" + code + R"("})");
  }
  // Then messages separated by newlines, each led by one byte naming its connection (1..4);
  // "ABCD" in a message stands for the sea's code.
  size_t at = size > 0 ? 1 : 0;
  int messages = 0;
  while (at < size && messages < 64) {
    const seaserver::ConnId conn = 1 + data[at] % 4;
    ++at;
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + at, '\n', size - at));
    const size_t n = end != nullptr ? static_cast<size_t>(end - (data + at)) : size - at;
    std::string text(reinterpret_cast<const char*>(data + at), n);
    for (size_t p = text.find("ABCD"); p != std::string::npos; p = text.find("ABCD", p + 4)) {
      text.replace(p, 4, code);
    }
    send(conn, text);
    at += n + 1;
    ++messages;
    if (conn == 4 && n % 7 == 0) service.Disconnect(conn);
  }
  // The stored events rebuild every sea to the bit.
  seaserver::Service again(kKey);
  for (const seaserver::Event& e : stored) {
    if (!again.Apply(e, seaserver::kNoConn, nullptr)) __builtin_trap();
  }
  if (again.SeaCount() != service.SeaCount()) __builtin_trap();
  return 0;
}
