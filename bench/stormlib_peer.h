// StormLib's copy of the compression library, called as a black box: the reference our codec is
// measured and checked against. Only the benchmark and the test link it.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// Debian's StormLib exports the library's two operations without installing their header.
extern "C" {
unsigned int implode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param, unsigned int* type, unsigned int* dsize);
unsigned int explode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param);
}

namespace stormlib_peer {

// Larger than either operation's work area.
constexpr size_t kWorkSize = 64 * 1024;

struct Pipe {
  const std::string* input = nullptr;
  size_t read_pos = 0;
  std::string* output = nullptr;
};

inline unsigned int Read(char* buf, unsigned int* size, void* param) {
  Pipe& p = *static_cast<Pipe*>(param);
  size_t n = p.input->size() - p.read_pos;
  if (n > *size) n = *size;
  std::memcpy(buf, p.input->data() + p.read_pos, n);
  p.read_pos += n;
  return static_cast<unsigned int>(n);
}

inline void Write(char* buf, unsigned int* size, void* param) {
  static_cast<Pipe*>(param)->output->append(buf, *size);
}

inline char* Work() {
  static const std::unique_ptr<char[]> work(new char[kWorkSize]());
  return work.get();
}

// Decodes stream into out; returns the library's result (0: success).
inline unsigned int Explode(const std::string& stream, std::string& out) {
  out.clear();
  Pipe p{&stream, 0, &out};
  return explode(Read, Write, Work(), &p);
}

// ascii: the literal mode; dict_size 1024, 2048 or 4096.
inline unsigned int Implode(const std::string& data, bool ascii, unsigned int dict_size,
                            std::string& out) {
  out.clear();
  Pipe p{&data, 0, &out};
  unsigned int type = ascii ? 1 : 0;
  return implode(Read, Write, Work(), &p, &type, &dict_size);
}

}  // namespace stormlib_peer
