#include "implode_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace makedata {

namespace {

using namespace resources::implode;

constexpr int kHashBits = 15;
constexpr int kMaxChain = 256;  // candidates tried per position
// Once a match this long is found, the positions it covers are not searched again: each takes
// the same distance, and the runs' candidates, which keeps repetitive data fast to compress.
constexpr int kNiceLength = 128;
// Runs of one byte at least this long are matched as runs, not through the hash chains.
constexpr int kMinRun = 8;

// Bits of the length field of a match of each length.
constexpr auto kLengthCost = [] {
  std::array<uint8_t, kEndOfStream + 1> cost{};
  for (int l = kMinMatch; l <= kEndOfStream; ++l) {
    const int code = LengthCodeOf(l);
    cost[static_cast<size_t>(l)] = static_cast<uint8_t>(kLengthBits[code] + kLengthExtra[code]);
  }
  return cost;
}();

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
  static int LengthCost(int length) { return kLengthCost[static_cast<size_t>(length)]; }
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

  // A match candidate: its distance and how far it matches.
  struct Candidate {
    int distance = 0;
    int length = 0;
  };
  // An earlier long run of the byte the current run repeats: its end, its length, and how far
  // the bytes after it agree with those after the current run.
  struct Prior {
    int distance = 0;  // from the current run's end back to this run's end
    int length = 0;
    int after = 0;
  };
  struct ByteRun {
    int end = 0;
    int length = 0;
  };

  // The cheapest parse: cost_[i] is the fewest bits that code the first i bytes, step_[i] the
  // last step of that coding. Matches are weighed by their nearest distance for each length,
  // which is also the cheapest, since distance codes never get shorter further back.
  //
  // Positions inside long runs of one byte stay out of the hash chains: there every position
  // would match every other, the chains would fill with them and the search would never get
  // past them. Such a position is matched against the runs themselves: with r bytes of the run
  // left, distance 1 gives r bytes, and a longer match must start r bytes before the end of an
  // earlier run at least r long, continuing as far as the bytes after both runs agree.
  void Parse() {
    const size_t n = static_cast<size_t>(size_);
    cost_.assign(n + 1, UINT32_MAX);
    step_.assign(n + 1, Step{});
    cost_[0] = 0;
    std::vector<int32_t> head(size_t{1} << kHashBits, -1);
    std::vector<int32_t> prev(n, -1);
    std::vector<int32_t> last_pair(size_t{1} << 16, -1);
    std::vector<int> best(kMaxMatch + 1, 0);  // best[l]: nearest distance reaching length l
    std::vector<int32_t> run(n, 1);           // run[i]: bytes from i on equal to data_[i]
    for (int i = size_ - 2; i >= 0; --i) {
      if (data_[i] == data_[i + 1])
        run[static_cast<size_t>(i)] = run[static_cast<size_t>(i) + 1] + 1;
    }
    std::vector<std::vector<ByteRun>> runs(256);  // the long runs so far, by byte value
    std::vector<Prior> priors;                    // those the current long run can reach
    std::vector<Candidate> candidates;
    int follow_until = 0;  // positions before this one follow the distance of a long match
    int follow_distance = 0;

    for (int i = 0; i < size_; ++i) {
      Relax(i, 1, 0, LiteralCost(data_[i]));
      const int limit = size_ - i < kMaxMatch ? size_ - i : kMaxMatch;
      const int left = run[static_cast<size_t>(i)];  // of the run i is in
      const bool repeat = i > 0 && data_[i - 1] == data_[i];
      const bool long_run = left >= kMinRun;
      if (long_run && !repeat) StartRun(i, left, runs[data_[i]], priors);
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
      candidates.clear();
      if (repeat) candidates.push_back({1, left < limit ? left : limit});
      if (limit >= 3 && !(long_run && repeat)) {
        const uint32_t h = Hash3(i);
        int candidate = head[h];
        prev[static_cast<size_t>(i)] = candidate;
        head[h] = i;
        for (int chain = 0; i >= follow_until && candidate >= 0 && chain < kMaxChain; ++chain) {
          const int distance = i - candidate;
          if (distance > window_) break;
          const int len = MatchLength(candidate, i, limit);
          candidates.push_back({distance, len});
          if (len == limit) break;
          candidate = prev[static_cast<size_t>(candidate)];
        }
      }
      const bool follow = i < follow_until;
      if (follow) {
        candidates.push_back({follow_distance, MatchLength(i - follow_distance, i, limit)});
      }
      if (long_run) {
        for (const Prior& p : priors) {
          if (p.length >= left) {
            const int len = left + p.after;
            candidates.push_back({p.distance, len < limit ? len : limit});
          } else if (!repeat) {
            // The whole of the earlier, shorter run.
            candidates.push_back(
                {p.distance - left + p.length, p.length < limit ? p.length : limit});
          }
        }
      }
      // The candidates of the chain, of a long match followed and of the runs come in
      // separate orders of distance.
      if (follow || (long_run && !repeat)) {
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
      }
      for (const Candidate& c : candidates) {
        for (int l = longest + 1; l <= c.length; ++l) best[static_cast<size_t>(l)] = c.distance;
        if (c.length > longest) longest = c.length;
      }
      if (!follow && longest >= kNiceLength) {
        follow_until = i + longest;
        follow_distance = best[static_cast<size_t>(longest)];
      }
      for (int l = kMinMatch; l <= longest; ++l) {
        const int distance = best[static_cast<size_t>(l)];
        if (l == kMinMatch && distance > (kDistanceCodes << kShortMatchLowBits)) continue;
        Relax(i, l, distance, MatchCost(l, distance));
      }
    }
  }

  // A long run of one byte starts at `start`: gathers the earlier runs of that byte within
  // reach, nearest first, and adds this one to them.
  void StartRun(int start, int length, std::vector<ByteRun>& same_byte,
                std::vector<Prior>& priors) const {
    priors.clear();
    const int end = start + length;
    const int after_limit = size_ - end < kMaxMatch ? size_ - end : kMaxMatch;
    for (auto it = same_byte.rbegin(); it != same_byte.rend(); ++it) {
      const int distance = end - it->end;
      if (distance > window_) break;
      priors.push_back({distance, it->length, MatchLength(it->end, end, after_limit)});
    }
    same_byte.push_back({end, length});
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
