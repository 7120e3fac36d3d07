/*
 * Turns address texts into decisions and pictures: what to listen on, whom a connection counts as,
 * which URL the pupils get and how it looks as a QR code. CanonicalAddress is the common ground,
 * since addresses are compared in the one spelling it gives. PupilsUrl passes a request's Host
 * through PlainHost before using it and falls back on the caller's own address. EncodeQr yields a
 * matrix that both drawing functions read through At, where everything outside the code counts as
 * light.
 */
#include "addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <qrencode.h>

#include <cstdlib>
#include <cstring>

namespace seaserver {

bool ParseListen(const std::string& text, Listen& out) {
  // The last colon splits off the port, so an IPv6 address needs no brackets: ":::8080" gives "::"
  // and 8080, while "[::]:8080" fails in inet_pton. `out` is written only once the port and the
  // address have both passed.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  const std::string address = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  // More than five digits count as 65536 and are refused below without being converted, so a long
  // number cannot overflow. Port 0 passes.
  const unsigned long n = port.size() <= 5 ? std::strtoul(port.c_str(), nullptr, 10) : 65536;
  if (n > 65535) return false;
  in6_addr v6{};
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    out.any = v4.s_addr == htonl(INADDR_ANY);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
    out.any = IN6_IS_ADDR_UNSPECIFIED(&v6);
  } else {
    return false;
  }
  out.address = address;
  out.port = static_cast<uint16_t>(n);
  return true;
}

std::string CanonicalAddress(const std::string& text) {
  in_addr v4{};
  in6_addr v6{};
  char out[INET6_ADDRSTRLEN] = {};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return inet_ntop(AF_INET, &v4, out, sizeof out) != nullptr ? out : "";
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return "";
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
    return inet_ntop(AF_INET, &v4, out, sizeof out) != nullptr ? out : "";
  }
  return inet_ntop(AF_INET6, &v6, out, sizeof out) != nullptr ? out : "";
}

bool FromTrustedProxy(const std::string& peer, const std::string& trusted_proxy) {
  const std::string from = CanonicalAddress(peer);
  // An unreadable peer and an unreadable setting both become "", so without the check on `from`
  // they would match each other.
  return !trusted_proxy.empty() && !from.empty() && from == CanonicalAddress(trusted_proxy);
}

std::string ClientAddress(const std::string& peer, const std::string& forwarded_for,
                          const std::string& trusted_proxy) {
  const std::string from = CanonicalAddress(peer);
  // A peer that is no IP address still needs a key for the limits, so its raw text is returned.
  if (!FromTrustedProxy(peer, trusted_proxy)) return from.empty() ? peer : from;
  const size_t comma = forwarded_for.rfind(',');
  std::string last = forwarded_for.substr(comma == std::string::npos ? 0 : comma + 1);
  const size_t begin = last.find_first_not_of(" \t");
  const size_t end = last.find_last_not_of(" \t");
  last = begin == std::string::npos ? std::string() : last.substr(begin, end - begin + 1);
  const std::string client = CanonicalAddress(last);
  // A proxy that names nobody (or nonsense) speaks for itself.
  return client.empty() ? from : client;
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    // An interface may come without an address, so the pointer is tested before its family is
    // read.
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    if ((a->ifa_flags & IFF_LOOPBACK) != 0 || (a->ifa_flags & IFF_UP) == 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.push_back(text);
  }
  freeifaddrs(list);
  return out;
}

std::vector<std::string> PupilAddresses(const Listen& listen) {
  if (!listen.any) return {listen.address};
  std::vector<std::string> out = LocalAddresses();
  // Loopback comes last because it works only on the server's own machine, yet it keeps the list
  // from being empty when no network is up.
  out.push_back("127.0.0.1");
  return out;
}

namespace {

// host, host:port, [v6] or [v6]:port of letters, digits, dots, hyphens and colons alone.
bool PlainHost(const std::string& host, std::string& name) {
  if (host.empty() || host.size() > 255) return false;
  // The text goes into a URL unescaped, so slashes, quotes, spaces and angle brackets end the
  // matter here.
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  // `name` leaves without brackets and port: "[::1]:8080" gives "::1". A port, when its colon is
  // there, needs at least one digit.
  if (host[0] == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    name = host.substr(1, close - 1);
    const std::string rest = host.substr(close + 1);
    return rest.empty() ||
           (rest[0] == ':' && rest.find_first_not_of("0123456789", 1) == std::string::npos &&
            rest.size() > 1);
  }
  // The first colon must start the port, so an IPv6 address without brackets is refused: "fe80::1"
  // would have the port ":1".
  const size_t colon = host.find(':');
  name = host.substr(0, colon);
  if (name.empty() || host.find('[') != std::string::npos || host.find(']') != std::string::npos) {
    return false;
  }
  return colon == std::string::npos ||
         (colon + 1 < host.size() &&
          host.find_first_not_of("0123456789", colon + 1) == std::string::npos);
}

bool Loopback(const std::string& name) {
  const std::string dot = ".localhost";
  if (name == "localhost" ||
      (name.size() > dot.size() && name.compare(name.size() - dot.size(), dot.size(), dot) == 0)) {
    return true;
  }
  const std::string a = CanonicalAddress(name);
  return a.rfind("127.", 0) == 0 || a == "::1";
}

}  // namespace

std::string PupilsUrl(const std::string& host, bool via_proxy, const std::string& proto,
                      const std::string& own) {
  std::string name;
  if (!PlainHost(host, name)) return own;
  // Behind the proxy the loopback test is skipped, and any scheme but "https" becomes plain http.
  // `host` keeps its port, which the pupils need as well.
  if (via_proxy) return (proto == "https" ? "https://" : "http://") + host + "/";
  return Loopback(name) ? own : "http://" + host + "/";
}

QrMatrix EncodeQr(const std::string& text) {
  QrMatrix m;
  // Version 0 lets the library choose the smallest size that fits, and the 8-bit mode with case
  // kept encodes the address byte for byte.
  QRcode* qr = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (qr == nullptr) return m;
  m.width = qr->width;
  m.dark.resize(static_cast<size_t>(m.width) * static_cast<size_t>(m.width));
  // Only the lowest bit of each byte says whether the module is dark; the others carry the
  // library's own marks.
  for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (qr->data[i] & 1) != 0;
  QRcode_free(qr);
  return m;
}

std::string TerminalQr(const QrMatrix& qr) {
  if (qr.width == 0) return std::string();
  const int w = qr.width;
  const int margin = 2;
  std::string text;
  for (int y = -margin; y < w + margin; y += 2) {
    text += "  ";
    for (int x = -margin; x < w + margin; ++x) {
      const bool top = !qr.At(x, y);
      // The width of a QR code is odd, so the last row has no lower half and leaves it blank. For
      // width 21, y runs from -2 to 22 and makes 13 text rows.
      const bool bottom = y + 1 < w + margin && !qr.At(x, y + 1);
      text += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    text += "\n";
  }
  return text;
}

std::string SvgQr(const QrMatrix& qr) {
  if (qr.width == 0) return std::string();
  const int margin = 4;
  const std::string size = std::to_string(qr.width + 2 * margin);
  std::string path;
  for (int y = 0; y < qr.width; ++y) {
    for (int x = 0; x < qr.width;) {
      if (!qr.At(x, y)) {
        ++x;
        continue;
      }
      // Neighbouring dark modules become one rectangle, which shortens the path: seven from the
      // top left corner give "M4 4h7v1h-7z". At is false past the right edge, and that ends the
      // run.
      int run = 1;
      while (qr.At(x + run, y)) ++run;
      // Appended piece by piece: GCC 12 sees a false overlap in "M" + std::string.
      path.append("M").append(std::to_string(x + margin)).append(" ");
      path.append(std::to_string(y + margin)).append("h").append(std::to_string(run));
      path.append("v1h-").append(std::to_string(run)).append("z");
      x += run;
    }
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  svg.append(size).append(" ").append(size);
  svg.append("\" shape-rendering=\"crispEdges\"><rect width=\"").append(size);
  svg.append("\" height=\"").append(size).append("\" fill=\"#fff\"/><path fill=\"#000\" d=\"");
  return svg.append(path).append("\"/></svg>");
}

}  // namespace seaserver
