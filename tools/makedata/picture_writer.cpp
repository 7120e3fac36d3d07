#include "picture_writer.h"

#include "platform/display.h"

namespace makedata {

namespace {
constexpr size_t kHeaderBytes = 2048;
constexpr size_t kMaxLiteral = 127;
constexpr size_t kMaxRepeat = 127;
constexpr size_t kLongRepeat = 65536;  // a repeat count of 0
// A run this long is cheaper as a repeat than inside a literal run.
constexpr size_t kRunWorthRepeating = 3;
constexpr size_t kPictureBytes = platform::kPlanes * platform::kPlaneBytes;

size_t RunLength(const uint8_t* stream, size_t length, size_t at) {
  size_t n = 1;
  while (at + n < length && stream[at + n] == stream[at] && n < kLongRepeat) ++n;
  return n;
}
}  // namespace

std::vector<uint8_t> PagePictureStream(int page) {
  std::vector<uint8_t> stream;
  stream.reserve(platform::kPlanes * platform::kPlaneBytes);
  for (int plane = 0; plane < platform::kPlanes; ++plane) {
    const uint8_t* memory = platform::Display.planes[page][plane];
    for (int column = 0; column < platform::kBytesPerRow; ++column) {
      for (int row = 0; row < platform::kScreenHeight; ++row) {
        stream.push_back(memory[row * platform::kBytesPerRow + column]);
      }
    }
  }
  return stream;
}

std::string EncodePicturePackets(const uint8_t* stream, size_t length) {
  std::string out;
  size_t at = 0;
  size_t literal_start = 0;
  auto flush_literal = [&](size_t end) {
    while (literal_start < end) {
      const size_t n = end - literal_start < kMaxLiteral ? end - literal_start : kMaxLiteral;
      out += static_cast<char>(n);
      out.append(reinterpret_cast<const char*>(stream + literal_start), n);
      literal_start += n;
    }
  };
  while (at < length) {
    size_t run = RunLength(stream, length, at);
    if (run < kRunWorthRepeating) {
      at += run;
      continue;  // stays in the literal run
    }
    flush_literal(at);
    const char value = static_cast<char>(stream[at]);
    // A whole picture may end with a packet that reaches past its last byte, so a long final
    // run is one repeat of 65536.
    const bool final_run = length == kPictureBytes && at + run == length;
    if (run == kLongRepeat || (final_run && run > kMaxRepeat)) {
      out += static_cast<char>(0x80);
      out += value;
      at += run;
    } else {
      while (run >= kRunWorthRepeating) {
        const size_t n = run < kMaxRepeat ? run : kMaxRepeat;
        out += static_cast<char>(0x80 | n);
        out += value;
        at += n;
        run -= n;
      }
      // A remainder of one or two bytes goes into the next literal run.
    }
    literal_start = at;
  }
  flush_literal(length);
  return out;
}

std::string PictureHeader(std::string_view description) {
  std::string header(kPictureSignature);
  header += "\r\n";
  header += description.substr(0, kHeaderBytes - header.size() - 3);
  header += "\r\n\x1A";
  header.resize(kHeaderBytes, '\0');
  return header;
}

std::string PagePictureFile(int page, std::string_view description) {
  const std::vector<uint8_t> stream = PagePictureStream(page);
  return PictureHeader(description) + EncodePicturePackets(stream.data(), stream.size());
}

}  // namespace makedata
