// Where the server listens and where the pupils find it: the listen setting, the machine's
// addresses and the pupils' address as a QR code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace seaserver {

struct Listen {
  std::string address;  // numeric IPv4 or IPv6, as given
  uint16_t port = 0;
  bool any = false;  // 0.0.0.0 or ::, every interface
};

// "ADDR:PORT" with a numeric address; false for anything else.
bool ParseListen(const std::string& text, Listen& out);

// The machine's IPv4 addresses that are up, loopback left out.
std::vector<std::string> LocalAddresses();

// The addresses the pupils may type, the most likely first.
std::vector<std::string> PupilAddresses(const Listen& listen);

// The address a connection counts as, for every per-address limit: the TCP peer's, unless the
// peer is the trusted proxy (non-empty), whose own entry, the right-most of `forwarded_for`
// (X-Forwarded-For), names the client. Anyone else's X-Forwarded-For is never believed.
std::string ClientAddress(const std::string& peer, const std::string& forwarded_for,
                          const std::string& trusted_proxy);
// Whether the peer is the trusted proxy (none when empty).
bool FromTrustedProxy(const std::string& peer, const std::string& trusted_proxy);

// An IP address in its canonical text (IPv4-mapped IPv6 as IPv4); empty when it is none.
std::string CanonicalAddress(const std::string& text);

// Where the pupils open the page, as a request for the console shows it: through the trusted
// proxy, its scheme (X-Forwarded-Proto) and the Host the teacher typed; straight from a machine
// of the network, that Host; from the server's own machine (loopback) or with a Host that is no
// plain host name, `own` (the address the server printed first).
std::string PupilsUrl(const std::string& host, bool via_proxy, const std::string& proto,
                      const std::string& own);

// A QR code's modules, row by row (true: dark), without its quiet zone; empty when the text
// does not fit.
struct QrMatrix {
  int width = 0;
  std::vector<bool> dark;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < width && dark[static_cast<size_t>(y * width + x)];
  }
};
QrMatrix EncodeQr(const std::string& text);

// The code as rows of Unicode half blocks, two modules a character row, light modules drawn so
// that a dark terminal shows it as printed on paper, with its quiet zone.
std::string TerminalQr(const QrMatrix& qr);

// The code as an SVG picture, one unit a module, dark on white with its quiet zone, drawn with
// crisp edges at whatever size the page gives it.
std::string SvgQr(const QrMatrix& qr);

}  // namespace seaserver
