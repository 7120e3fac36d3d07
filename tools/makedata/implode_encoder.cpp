#include "implode_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace makedata {

namespace {

using namespace resources::implode;

// Hash tables have up to 2^kHashBits entries, fewer for small inputs, so that they stay in the
// processor's caches.
constexpr int kHashBits = 15;
constexpr int kMaxChain = 256;  // candidates tried per position
// Once a match this long is found, the positions it covers are not searched again: they follow
// its distance as far as it goes, and the runs' candidates. Longer would gain a few bytes in a
// thousand on text, at half the speed.
constexpr int kNiceLength = 6;
// Runs of one byte at least this long are matched as runs, not through the hash chains.
constexpr int kMinRun = 8;

// Hash heads and the last place of each byte pair, kept from call to call: an entry is a
// position plus its call's base, so that the entries of earlier calls read as empty and the
// tables, far larger than most inputs, are never cleared.
struct Tables {
  std::vector<uint32_t> head = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
  std::vector<uint32_t> head3 = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
  std::vector<uint32_t> last_pair = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
  uint32_t next_base = 1;

  // The base of a call on size bytes.
  uint32_t Begin(size_t size) {
    if (next_base > UINT32_MAX - size - 1) {
      std::fill(head.begin(), head.end(), 0);
      std::fill(head3.begin(), head3.end(), 0);
      std::fill(last_pair.begin(), last_pair.end(), 0);
      next_base = 1;
    }
    const uint32_t base = next_base;
    next_base += static_cast<uint32_t>(size) + 1;
    return base;
  }
};

Tables& SharedTables() {
  thread_local Tables tables;
  return tables;
}

// Bits of the length field of a match of each length.
constexpr auto kLengthCost = [] {
  std::array<uint8_t, kEndOfStream + 1> cost{};
  for (int l = kMinMatch; l <= kEndOfStream; ++l) {
    const int code = LengthCodeOf(l);
    cost[static_cast<size_t>(l)] = static_cast<uint8_t>(kLengthBits[code] + kLengthExtra[code]);
  }
  return cost;
}();

// Writes into a buffer sized for the worst case up front (see Run), four bytes at a time.
class BitWriter {
 public:
  explicit BitWriter(char* out) : out_(out) {}
  // bits <= 16.
  void Put(uint32_t value, int bits) {
    acc_ |= static_cast<uint64_t>(value & ((1u << bits) - 1)) << count_;
    count_ += bits;
    if (count_ >= 32) {
      for (int k = 0; k < 4; ++k) out_[k] = static_cast<char>(acc_ >> (8 * k));
      out_ += 4;
      acc_ >>= 32;
      count_ -= 32;
    }
  }
  // Returns the end of what was written.
  char* Finish() {
    for (; count_ > 0; count_ -= 8) {
      *out_++ = static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
    }
    count_ = 0;
    return out_;
  }

 private:
  char* out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

struct Step {
  uint16_t length = 0;  // 1: a literal
  uint16_t distance = 0;
};

// A position of the parse in one word, which the processor forwards from one relaxation to the
// next (as a struct it went through the stack in halves): the fewest bits that code the bytes
// before it (low 32 bits), and the last step of that coding's length and distance above them.
using Node = uint64_t;
constexpr Node kUnreached = UINT32_MAX;
constexpr Node MakeNode(uint32_t cost, Step step) {
  return cost | (uint64_t{step.length} << 32) | (uint64_t{step.distance} << 48);
}
constexpr uint32_t CostOf(Node n) { return static_cast<uint32_t>(n); }
constexpr Step StepOf(Node n) {
  return Step{static_cast<uint16_t>(n >> 32), static_cast<uint16_t>(n >> 48)};
}

class Encoder {
 public:
  Encoder(std::string_view data, LiteralMode mode, int dict_bits)
      : data_(reinterpret_cast<const uint8_t*>(data.data())),
        size_(static_cast<int>(data.size())),
        mode_(mode),
        dict_bits_(dict_bits),
        window_(64 << dict_bits),
        hash_shift_(32 - std::clamp(static_cast<int>(std::bit_width(data.size())) + 2, 10, kHashBits)) {}

  void Run(std::string& out) {
    Parse();
    // A step costs at most 2 + 15 + 14 bits (a match) or 1 + 13 (a literal) and codes a byte
    // or more; the header, the end and the last byte's rest fit in 16.
    out.resize(static_cast<size_t>(size_) * 4 + 16);
    BitWriter w(out.data());
    w.Put(static_cast<uint32_t>(mode_), 8);
    w.Put(static_cast<uint32_t>(dict_bits_), 8);
    // The steps of the parse turned around in place: each node then holds the step that
    // starts there.
    Step carry = StepOf(node_[static_cast<size_t>(size_)]);
    for (int i = size_; i > 0;) {
      const int start = i - carry.length;
      const Step earlier = StepOf(node_[static_cast<size_t>(start)]);
      node_[static_cast<size_t>(start)] = MakeNode(0, carry);
      carry = earlier;
      i = start;
    }
    for (int pos = 0; pos < size_;) {
      const Step st = StepOf(node_[static_cast<size_t>(pos)]);
      if (st.length == 1) {
        PutLiteral(w, data_[pos]);
      } else {
        PutMatch(w, st.length, st.distance);
      }
      pos += st.length;
    }
    w.Put(1, 1);
    PutLength(w, kEndOfStream);
    out.resize(static_cast<size_t>(w.Finish() - out.data()));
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

  // The flag bit 0, then the literal's code (at most 13 bits), in one put.
  void PutLiteral(BitWriter& w, uint8_t c) const {
    if (mode_ == LiteralMode::Ascii) {
      w.Put(uint32_t{kLiteralCode[c]} << 1, kLiteralBits[c] + 1);
    } else {
      w.Put(uint32_t{c} << 1, 9);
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

  uint32_t Hash2(int i) const {
    const uint32_t v = (uint32_t{data_[i]} << 8) | data_[i + 1];
    return (v * 2654435761u) >> hash_shift_;
  }
  uint32_t Hash3(int i) const {
    const uint32_t v = (uint32_t{data_[i]} << 16) | (uint32_t{data_[i + 1]} << 8) | data_[i + 2];
    return (v * 2246822519u) >> hash_shift_;
  }
  uint32_t Hash4(int i) const {
    uint32_t v = 0;
    std::memcpy(&v, data_ + i, 4);
    return (v * 2654435761u) >> hash_shift_;
  }

  int MatchLength(int from, int at, int limit) const {
    int n = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; n + 8 <= limit; n += 8) {
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, data_ + from + n, 8);
        std::memcpy(&b, data_ + at + n, 8);
        if (a != b) return n + (std::countr_zero(a ^ b) >> 3);
      }
    }
    while (n < limit && data_[from + n] == data_[at + n]) ++n;
    return n;
  }

  // A match candidate: its distance and how far it matches.
  struct Candidate {
    int distance = 0;
    int length = 0;
  };
  // The candidates of one position, in storage kept from position to position.
  class Candidates {
   public:
    void clear() { size_ = 0; }
    void Add(Candidate c) {
      if (size_ == items_.size()) [[unlikely]]
        items_.resize(2 * size_);
      items_[size_++] = c;
    }
    Candidate* begin() { return items_.data(); }
    Candidate* end() { return items_.data() + size_; }

   private:
    std::vector<Candidate> items_ = std::vector<Candidate>(64);
    size_t size_ = 0;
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

  // The cheapest parse: node_[i] holds the fewest bits that code the first i bytes and the
  // last step of that coding. Matches are weighed by their nearest distance for each length,
  // which is also the cheapest, since distance codes never get shorter further back.
  //
  // Positions inside long runs of one byte stay out of the hash chains: there every position
  // would match every other, the chains would fill with them and the search would never get
  // past them. Such a position is matched against the runs themselves: with r bytes of the run
  // left, distance 1 gives r bytes, and a longer match must start r bytes before the end of an
  // earlier run at least r long, continuing as far as the bytes after both runs agree.
  //
  // A match of kNiceLength or more is followed: the positions it covers search no chains and
  // weigh only the lengths that end past the furthest point matched so far, which moves on
  // with them; it reaches every position before it at once.
  void Parse() {
    const size_t n = static_cast<size_t>(size_);
    node_.assign(n + 1, kUnreached);
    node_[0] = 0;
    Tables& tables = SharedTables();
    const uint32_t base = tables.Begin(n);
    uint32_t* const head = tables.head.data();
    uint32_t* const head3 = tables.head3.data();
    uint32_t* const last_pair = tables.last_pair.data();
    std::vector<int32_t> prev(n, -1);
    std::array<int, kMaxMatch + 1> best{};  // best[l]: nearest distance reaching length l
    std::vector<int32_t> run(n, 1);         // run[i]: bytes from i on equal to data_[i]
    for (int i = size_ - 2; i >= 0; --i) {
      if (data_[i] == data_[i + 1])
        run[static_cast<size_t>(i)] = run[static_cast<size_t>(i) + 1] + 1;
    }
    std::vector<std::vector<ByteRun>> runs;  // the long runs so far, by byte value, once any
    std::vector<Prior> priors;                    // those the current long run can reach
    Candidates candidates;
    int follow_until = 0;  // positions before this one follow the distance of a long match
    int follow_distance = 0;

    for (int i = 0; i < size_; ++i) {
      Relax(i, 1, 0, LiteralCost(data_[i]));
      const int limit = size_ - i < kMaxMatch ? size_ - i : kMaxMatch;
      const int left = run[static_cast<size_t>(i)];  // of the run i is in
      const bool repeat = i > 0 && data_[i - 1] == data_[i];
      const bool long_run = left >= kMinRun;
      const bool follow = i < follow_until;
      if (long_run && !repeat) {
        if (runs.empty()) runs.resize(256);
        StartRun(i, left, runs[data_[i]], priors);
      }
      if (follow && !long_run) {
        // Inside a long match: the tables learn the position, and only the match followed
        // may reach past the furthest point matched.
        if (limit >= kMinMatch) last_pair[Hash2(i)] = base + static_cast<uint32_t>(i);
        if (limit >= 3) head3[Hash3(i)] = base + static_cast<uint32_t>(i);
        if (limit >= 4) {
          const uint32_t h = Hash4(i);
          const uint32_t e = head[h];
          prev[static_cast<size_t>(i)] = e >= base ? static_cast<int>(e - base) : -1;
          head[h] = base + static_cast<uint32_t>(i);
        }
        const int inside = follow_until - i;
        if (inside < limit &&
            data_[i - follow_distance + inside] == data_[i + inside]) {
          const int len = MatchLength(i - follow_distance, i, limit);
          // Two bytes reach only so far back.
          const int shortest =
              follow_distance > (kDistanceCodes << kShortMatchLowBits) ? kMinMatch + 1 : kMinMatch;
          for (int l = std::max(inside + 1, shortest); l <= len; ++l)
            Relax(i, l, follow_distance, MatchCost(l, follow_distance));
          if (len > inside) follow_until = i + len;
        }
        continue;
      }
      int longest = 0;
      if (limit >= kMinMatch) {
        const uint32_t pair = Hash2(i);
        const uint32_t e2 = last_pair[pair];
        last_pair[pair] = base + static_cast<uint32_t>(i);
        if (e2 >= base) {
          const int p2 = static_cast<int>(e2 - base);
          if (i - p2 <= (kDistanceCodes << kShortMatchLowBits) && data_[p2] == data_[i] &&
              data_[p2 + 1] == data_[i + 1]) {
            best[2] = i - p2;
            longest = 2;
          }
        }
      }
      candidates.clear();
      // The longest match of the nearer candidates: a farther one counts only if it goes
      // further, so its byte at that length is compared before any other.
      int reach = 2;
      if (repeat) {
        const int len = left < limit ? left : limit;
        candidates.Add({1, len});
        if (len > reach) reach = len;
      }
      if (limit >= 3 && !(long_run && repeat)) {
        // Matches of three come from the nearest place of the same three bytes; longer ones
        // from the chain of places of the same four, far shorter than chains of three.
        const uint32_t h3 = Hash3(i);
        const uint32_t e3 = head3[h3];
        head3[h3] = base + static_cast<uint32_t>(i);
        if (!follow && reach < 3 && e3 >= base) {
          const int candidate = static_cast<int>(e3 - base);
          const int distance = i - candidate;
          if (distance <= window_) {
            const int len = MatchLength(candidate, i, limit);
            if (len > reach) {
              candidates.Add({distance, len});
              reach = len;
            }
          }
        }
      }
      if (limit >= 4 && !(long_run && repeat)) {
        const uint32_t h = Hash4(i);
        const uint32_t e = head[h];
        int candidate = e >= base ? static_cast<int>(e - base) : -1;
        prev[static_cast<size_t>(i)] = candidate;
        head[h] = base + static_cast<uint32_t>(i);
        for (int chain = 0; !follow && candidate >= 0 && chain < kMaxChain && reach < limit;
             ++chain) {
          const int distance = i - candidate;
          if (distance > window_) break;
          if (data_[candidate + reach] == data_[i + reach]) {
            const int len = MatchLength(candidate, i, limit);
            if (len > reach) {
              candidates.Add({distance, len});
              reach = len;
            }
          }
          candidate = prev[static_cast<size_t>(candidate)];
        }
      }
      if (follow) {
        candidates.Add({follow_distance, MatchLength(i - follow_distance, i, limit)});
      }
      if (long_run) {
        for (const Prior& p : priors) {
          if (p.length >= left) {
            const int len = left + p.after;
            candidates.Add({p.distance, len < limit ? len : limit});
          } else if (!repeat) {
            // The whole of the earlier, shorter run.
            candidates.Add(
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
      // Lengths up to `inside` end within the match followed.
      const int inside = follow ? follow_until - i : kMinMatch - 1;
      int top = longest > inside ? longest : inside;
      for (const Candidate& c : candidates) {
        for (int l = top + 1; l <= c.length; ++l) best[static_cast<size_t>(l)] = c.distance;
        if (c.length > top) top = c.length;
      }
      if (!follow && top >= kNiceLength) {
        follow_until = i + top;
        follow_distance = best[static_cast<size_t>(top)];
      } else if (follow && top > inside) {
        follow_until = i + top;
      }
      for (int l = inside + 1; l <= top; ++l) {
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
    const uint32_t c = CostOf(node_[static_cast<size_t>(i)]) + static_cast<uint32_t>(bits);
    // Without branches: which way it goes is as good as random.
    const Node old = node_[to];
    const Node now =
        MakeNode(c, Step{static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
    node_[to] = c < CostOf(old) ? now : old;
  }

  const uint8_t* data_;
  int size_;
  LiteralMode mode_;
  int dict_bits_;
  int window_;
  int hash_shift_;
  std::vector<Node> node_;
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
