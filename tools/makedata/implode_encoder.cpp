#include "implode_encoder.h"

#include <cstdint>
#include <vector>

namespace makedata {

namespace {

using namespace resources::implode;

constexpr int kHashBits = 15;
constexpr int kMaxChain = 256;  // candidates tried per position
// A match at least this long is taken as it is, without weighing the positions it covers: it
// keeps long runs fast to compress and costs next to nothing in size.
constexpr int kNiceLength = 128;

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(uint32_t value, int bits) {
    acc_ |= static_cast<uint64_t>(value & ((1u << bits) - 1)) << count_;
    count_ += bits;
    while (count_ >= 8) {
      out_ += static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    if (count_ > 0) out_ += static_cast<char>(acc_ & 0xFF);
    acc_ = 0;
    count_ = 0;
  }

 private:
  std::string& out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

struct Step {
  uint16_t length = 0;  // 1: a literal
  uint16_t distance = 0;
};

class Encoder {
 public:
  Encoder(std::string_view data, LiteralMode mode, int dict_bits)
      : data_(reinterpret_cast<const uint8_t*>(data.data())),
        size_(static_cast<int>(data.size())),
        mode_(mode),
        dict_bits_(dict_bits),
        window_(64 << dict_bits) {}

  void Run(std::string& out) {
    Parse();
    BitWriter w(out);
    w.Put(static_cast<uint32_t>(mode_), 8);
    w.Put(static_cast<uint32_t>(dict_bits_), 8);
    std::vector<Step> steps;
    for (int i = size_; i > 0; i -= step_[i].length) steps.push_back(step_[i]);
    int pos = 0;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->length == 1) {
        PutLiteral(w, data_[pos]);
      } else {
        PutMatch(w, it->length, it->distance);
      }
      pos += it->length;
    }
    w.Put(1, 1);
    PutLength(w, kEndOfStream);
    w.Finish();
  }

 private:
  int LiteralCost(uint8_t c) const {
    return 1 + (mode_ == LiteralMode::Ascii ? kLiteralBits[c] : 8);
  }
  static int LengthCost(int length) {
    const int code = LengthCodeOf(length);
    return kLengthBits[code] + kLengthExtra[code];
  }
  int LowBits(int length) const { return length == kMinMatch ? kShortMatchLowBits : dict_bits_; }
  int DistanceCost(int length, int distance) const {
    const int low = LowBits(length);
    return kDistanceBits[(distance - 1) >> low] + low;
  }

  void PutLiteral(BitWriter& w, uint8_t c) const {
    w.Put(0, 1);
    if (mode_ == LiteralMode::Ascii) {
      w.Put(kLiteralCode[c], kLiteralBits[c]);
    } else {
      w.Put(c, 8);
    }
  }
  static void PutLength(BitWriter& w, int length) {
    const int code = LengthCodeOf(length);
    w.Put(kLengthCode[code], kLengthBits[code]);
    w.Put(static_cast<uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  }
  void PutMatch(BitWriter& w, int length, int distance) const {
    w.Put(1, 1);
    PutLength(w, length);
    const int low = LowBits(length);
    const int d = distance - 1;
    const int high = d >> low;
    w.Put(kDistanceCode[high], kDistanceBits[high]);
    w.Put(static_cast<uint32_t>(d), low);
  }

  uint32_t Hash3(int i) const {
    const uint32_t v = (uint32_t{data_[i]} << 16) | (uint32_t{data_[i + 1]} << 8) | data_[i + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  int MatchLength(int from, int at, int limit) const {
    int n = 0;
    while (n < limit && data_[from + n] == data_[at + n]) ++n;
    return n;
  }

  // The cheapest parse: cost_[i] is the fewest bits that code the first i bytes, step_[i] the
  // last step of that coding. Matches are weighed by their nearest distance for each length,
  // which is also the cheapest, since distance codes never get shorter further back.
  void Parse() {
    const size_t n = static_cast<size_t>(size_);
    cost_.assign(n + 1, UINT32_MAX);
    step_.assign(n + 1, Step{});
    cost_[0] = 0;
    std::vector<int32_t> head(size_t{1} << kHashBits, -1);
    std::vector<int32_t> prev(n, -1);
    std::vector<int32_t> last_pair(size_t{1} << 16, -1);
    std::vector<int> best(kMaxMatch + 1, 0);  // best[l]: nearest distance reaching length l
    int skip_until = 0;

    for (int i = 0; i < size_; ++i) {
      Relax(i, 1, 0, LiteralCost(data_[i]));
      const int limit = size_ - i < kMaxMatch ? size_ - i : kMaxMatch;
      int longest = 0;
      if (limit >= kMinMatch) {
        const uint32_t pair = (uint32_t{data_[i]} << 8) | data_[i + 1];
        const int p2 = last_pair[pair];
        last_pair[pair] = i;
        if (p2 >= 0 && i - p2 <= (kDistanceCodes << kShortMatchLowBits)) {
          best[2] = i - p2;
          longest = 2;
        }
      }
      if (limit >= 3) {
        const uint32_t h = Hash3(i);
        int candidate = head[h];
        prev[static_cast<size_t>(i)] = candidate;
        head[h] = i;
        if (i >= skip_until) {
          for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
            const int distance = i - candidate;
            if (distance > window_) break;
            const int len = MatchLength(candidate, i, limit);
            for (int l = longest + 1; l <= len; ++l) best[static_cast<size_t>(l)] = distance;
            if (len > longest) longest = len;
            if (longest == limit) break;
            candidate = prev[static_cast<size_t>(candidate)];
          }
        }
      }
      if (i < skip_until) continue;
      if (longest >= kNiceLength) {
        Relax(i, longest, best[static_cast<size_t>(longest)],
              MatchCost(longest, best[static_cast<size_t>(longest)]));
        skip_until = i + longest;
        continue;
      }
      for (int l = kMinMatch; l <= longest; ++l) {
        const int distance = best[static_cast<size_t>(l)];
        if (l == kMinMatch && distance > (kDistanceCodes << kShortMatchLowBits)) continue;
        Relax(i, l, distance, MatchCost(l, distance));
      }
    }
  }

  int MatchCost(int length, int distance) const {
    return 1 + LengthCost(length) + DistanceCost(length, distance);
  }

  void Relax(int i, int length, int distance, int bits) {
    const size_t to = static_cast<size_t>(i + length);
    const uint32_t c = cost_[static_cast<size_t>(i)] + static_cast<uint32_t>(bits);
    if (c < cost_[to]) {
      cost_[to] = c;
      step_[to] = Step{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
    }
  }

  const uint8_t* data_;
  int size_;
  LiteralMode mode_;
  int dict_bits_;
  int window_;
  std::vector<uint32_t> cost_;
  std::vector<Step> step_;
};

}  // namespace

bool Implode(std::string_view data, LiteralMode mode, int dict_size, std::string& out) {
  out.clear();
  int dict_bits = 0;
  if (dict_size == 1024) {
    dict_bits = 4;
  } else if (dict_size == 2048) {
    dict_bits = 5;
  } else if (dict_size == 4096) {
    dict_bits = 6;
  } else {
    return false;
  }
  Encoder encoder(data, mode, dict_bits);
  encoder.Run(out);
  return true;
}

}  // namespace makedata
