#include "resources/implode.h"

#include <array>
#include <cstring>

namespace resources {

namespace {

using namespace implode;

// Lookup tables indexed by the next kMax*Bits bits of the stream: symbol and code length.
struct Entry {
  uint8_t symbol = 0;
  uint8_t bits = 0;
};

template <size_t Size, size_t N>
constexpr std::array<Entry, Size> DecodeTable(const std::array<uint8_t, N>& bits,
                                              const std::array<uint16_t, N>& codes) {
  std::array<Entry, Size> table{};
  for (size_t s = 0; s < N; ++s) {
    for (size_t i = codes[s]; i < Size; i += size_t{1} << bits[s]) {
      table[i] = Entry{static_cast<uint8_t>(s), bits[s]};
    }
  }
  return table;
}

constexpr auto kLiteralTable =
    DecodeTable<size_t{1} << kMaxLiteralBits>(kLiteralBits, kLiteralCode);
constexpr auto kLengthTable = DecodeTable<size_t{1} << kMaxLengthBits>(kLengthBits, kLengthCode);
constexpr auto kDistanceTable =
    DecodeTable<size_t{1} << kMaxDistanceBits>(kDistanceBits, kDistanceCode);

// Every table entry must be filled, or a stream could decode to a code that does not exist.
constexpr bool Complete(const auto& table) {
  for (const Entry& e : table) {
    if (e.bits == 0) return false;
  }
  return true;
}
static_assert(Complete(kLiteralTable) && Complete(kLengthTable) && Complete(kDistanceTable));

// The bits of one match at most: flag, length code and extra bits, distance code and low bits.
constexpr int kMaxSymbolBits = 1 + kMaxLengthBits + 8 + kMaxDistanceBits + kMaxDictBits;
static_assert(kMaxSymbolBits <= 56);
// Every piece handed to the output callback must fit its 16-bit count.
static_assert(ExplodeWork::kOutputSize <= 65535);

class Decoder {
 public:
  Decoder(ReadChunkFn read, WriteChunkFn write, ExplodeWork& work)
      : read_(read), write_(write), in_(work.input), out_(work.output) {}

  ExplodeResult Run() {
    const int mode = NextByte();
    const int dict_bits = NextByte();
    ExplodeResult result = ExplodeResult::Ok;
    if (mode < 0 || dict_bits < 0) {
      result = ExplodeResult::Truncated;
    } else if (mode > 1) {
      result = ExplodeResult::InvalidMode;
    } else if (dict_bits < kMinDictBits || dict_bits > kMaxDictBits) {
      result = ExplodeResult::InvalidDictSize;
    } else {
      result = mode == 1 ? Decode<true>(dict_bits) : Decode<false>(dict_bits);
    }
    Flush();
    return result;
  }

 private:
  template <bool kAscii>
  ExplodeResult Decode(int dict_bits) {
    for (;;) {
      Refill();
      if ((bits_ & 1) == 0) {
        Drop(1);
        uint8_t literal = 0;
        if constexpr (kAscii) {
          const Entry e = kLiteralTable[bits_ & ((1u << kMaxLiteralBits) - 1)];
          literal = e.symbol;
          Drop(e.bits);
        } else {
          literal = static_cast<uint8_t>(bits_);
          Drop(8);
        }
        if (count_ < 0) return ExplodeResult::Truncated;
        out_[pos_++] = literal;
      } else {
        Drop(1);
        const Entry l = kLengthTable[bits_ & ((1u << kMaxLengthBits) - 1)];
        Drop(l.bits);
        const int extra = kLengthExtra[l.symbol];
        const int length = kLengthBase[l.symbol] + static_cast<int>(bits_ & ((1u << extra) - 1));
        Drop(extra);
        if (length == kEndOfStream)
          return count_ < 0 ? ExplodeResult::Truncated : ExplodeResult::Ok;
        const int low_bits = length == kMinMatch ? kShortMatchLowBits : dict_bits;
        const Entry d = kDistanceTable[bits_ & ((1u << kMaxDistanceBits) - 1)];
        Drop(d.bits);
        const int distance =
            ((d.symbol << low_bits) | static_cast<int>(bits_ & ((1u << low_bits) - 1))) + 1;
        Drop(low_bits);
        if (count_ < 0) return ExplodeResult::Truncated;
        if (distance > pos_) return ExplodeResult::BadData;
        Copy(distance, length);
      }
      if (pos_ >= ExplodeWork::kWindow + ExplodeWork::kPiece) Slide();
    }
  }

  void Copy(int distance, int length) {
    uint8_t* dst = out_ + pos_;
    const uint8_t* src = dst - distance;
    pos_ += length;
    if (distance >= 8) {
      // Eight bytes at a time; a source overlapping the destination repeats the period, as it
      // must. The copy may run up to 7 bytes past the match, into the buffer's spare room.
      for (int i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
    } else if (distance == 1) {
      std::memset(dst, *src, static_cast<size_t>(length));
    } else {
      for (int i = 0; i < length; ++i) dst[i] = src[i];
    }
  }

  // Hands out what is decoded and keeps the last window for later matches.
  void Slide() {
    Flush();
    std::memmove(out_, out_ + pos_ - ExplodeWork::kWindow, ExplodeWork::kWindow);
    pos_ = ExplodeWork::kWindow;
    flushed_ = pos_;
  }

  void Flush() {
    uint16_t count = static_cast<uint16_t>(pos_ - flushed_);
    write_(out_ + flushed_, &count);
    flushed_ = pos_;
  }

  bool FillInput() {
    if (at_end_) return false;
    uint16_t count = ExplodeWork::kInputSize;
    uint16_t got = read_(in_, &count);
    if (got > ExplodeWork::kInputSize) got = ExplodeWork::kInputSize;
    in_pos_ = 0;
    in_end_ = got;
    if (got == 0) at_end_ = true;
    return got != 0;
  }

  int NextByte() {
    if (in_pos_ == in_end_ && !FillInput()) return -1;
    return in_[in_pos_++];
  }

  // Brings the bit buffer to at least 56 bits unless the input has ended; past the end the
  // buffer reads as zeros and count_ goes negative once a symbol uses bits that do not exist.
  void Refill() {
    if (count_ > 56) return;
    if (in_end_ - in_pos_ >= 8) {
      uint64_t word = 0;
      for (int i = 7; i >= 0; --i) word = (word << 8) | in_[in_pos_ + i];
      bits_ |= word << count_;
      const int taken = (63 - count_) >> 3;
      in_pos_ += taken;
      count_ += taken * 8;
      return;
    }
    while (count_ <= 56) {
      if (in_pos_ == in_end_ && !FillInput()) return;
      bits_ |= static_cast<uint64_t>(in_[in_pos_++]) << count_;
      count_ += 8;
    }
  }

  void Drop(int n) {
    bits_ >>= n;
    count_ -= n;
  }

  ReadChunkFn read_;
  WriteChunkFn write_;
  uint8_t* in_;
  uint8_t* out_;
  int in_pos_ = 0;
  int in_end_ = 0;
  bool at_end_ = false;
  uint64_t bits_ = 0;
  int count_ = 0;    // valid bits in bits_
  int pos_ = 0;      // decoded bytes in out_
  int flushed_ = 0;  // of which already written
};

}  // namespace

ExplodeResult Explode(ReadChunkFn read, WriteChunkFn write, ExplodeWork& work) {
  Decoder decoder(read, write, work);
  return decoder.Run();
}

}  // namespace resources
