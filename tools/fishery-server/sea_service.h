// The class server's rules without sockets or files: a message from a connection becomes the
// events to store and the answers to send; a stored event, applied, changes the seas and tells
// the connections concerned. The network layer stores the events before it applies them, and
// the start-up applies the stored ones again, so that every sea is rebuilt by the model itself.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/result_card.h"
#include "model/sea.h"

namespace seaserver {

using ConnId = uint64_t;
constexpr ConnId kNoConn = 0;

constexpr size_t kMaxMessageBytes = 4096;
constexpr size_t kMaxNameChars = 200;
constexpr size_t kMaxKeyBytes = 256;
constexpr size_t kMaxSeas = 1000;

// One stored fact. Decide and Close of the same message are stored in one transaction.
struct Event {
  // Remove takes a company out of a lobby (the later ones move up) and locks the lobby; Lock
  // locks (`locked`) or opens it.
  // Rule sets a rule of the sea (`rule`), in the lobby (`year` 0) or in year `year`.
  enum class Kind { Create, Join, Start, Decide, Close, Remove, Lock, Rule };
  Kind kind = Kind::Create;
  std::string code;
  uint32_t game = 0;            // Create
  int64_t owner = 0;            // Create: the teacher who made it (0: a server's one key)
  int32_t company = -1;         // Join, Decide, Remove
  std::string name;             // Join
  std::string token_hash;       // Join: SHA-256 of the token, hex
  int32_t companies = 0;        // Start
  int32_t year = 0;             // Decide, Close, Rule
  model::SeaDecision decision;  // Decide
  bool locked = false;          // Lock
  model::ZoneRule rule;         // Rule
};

struct Outgoing {
  ConnId to = kNoConn;
  std::string text;
};

// What the world gives the rules: fresh secrets and codes, and the clock of a drawn game.
class Entropy {
 public:
  virtual ~Entropy() = default;
  virtual std::string Token() = 0;             // 32 hexadecimal digits, 128 random bits
  virtual uint32_t Below(uint32_t range) = 0;  // 0 .. range-1
  virtual uint32_t Hundredths() = 0;           // since midnight, for a drawn game number
  virtual model::CardDate Today() = 0;         // the cards' date
};

// The teachers' keys, as hashes: whose key hashes to `key_hash`, asked at every teacher's
// message, so that a teacher removed meanwhile can do nothing more.
class TeacherKeys {
 public:
  virtual ~TeacherKeys() = default;
  virtual std::optional<int64_t> Find(const std::string& key_hash) = 0;
};

// A server's one teacher, number 0, for a server without teachers of its own.
class OneTeacherKey : public TeacherKeys {
 public:
  explicit OneTeacherKey(const std::string& key);
  std::optional<int64_t> Find(const std::string& key_hash) override;

 private:
  std::string hash_;
};

// What one message asks: the events to store (none for a refusal or a question), the answers
// for the asking connection, sent once the events are stored (or, when storing fails, replaced
// by an error), and whether the connection is to be closed after them. The events' own notices
// follow the answers.
struct Step {
  std::vector<Event> events;
  std::vector<Outgoing> answers;
  bool close = false;
  bool missed = false;            // a code that cannot be joined, or a wrong teacher's key
  bool guessed = false;           // a code joined or a key right
  std::vector<ConnId> displaced;  // the company's older connections, told and to be closed
};

class Service {
 public:
  // One teacher, holding `teacher_key`; or the teachers `keys` (outliving the service) know.
  explicit Service(const std::string& teacher_key);
  explicit Service(TeacherKeys& keys);

  // `may_guess` false: the connection's address has guessed wrong too often, and a join or a
  // teacher's key is refused before it is looked at. `console_only`: the connection holds a
  // place kept for consoles, and anything but the teacher's key closes it.
  Step Handle(ConnId conn, const std::string& text, Entropy& entropy, bool may_guess = true,
              bool console_only = false);
  // Applies a stored event; `origin` is the connection whose message made it (kNoConn when
  // replayed at start), `notices` collects what the connections are told (nullptr: nothing).
  // False when the event does not fit the seas (a damaged database): nothing changed.
  bool Apply(const Event& event, ConnId origin, std::vector<Outgoing>* notices);
  void Disconnect(ConnId conn);
  // The connection's decision could not be stored: its company shows so on the console until a
  // decision of it is stored; the watchers' news go to `notices`.
  void Unsaved(ConnId conn, std::vector<Outgoing>& notices);
  // The seas whose progress ("c из N") changed since the last call: the network layer sends
  // each sea's at most a few times a second, with Progress, whatever the decisions' rate.
  std::vector<std::string> TakeProgressDue();
  void Progress(const std::string& code, std::vector<Outgoing>& out) const;
  // Whether the connection has joined, rejoined or given the teacher's key.
  bool Bound(ConnId conn) const;
  bool IsTeacher(ConnId conn) const;

  // For the tests and the benchmark's counts.
  size_t SeaCount() const { return rooms_.size(); }
  const model::Sea* SeaOf(const std::string& code) const;

 private:
  struct Company {
    std::string name;
    std::string token_hash;
    std::set<ConnId> conns;
    int32_t displaced = 0;     // times a rejoin elsewhere took its seat
    bool unsaved = false;      // its last decision could not be stored
    int32_t last_decided = 0;  // the last year it decided itself
  };
  struct Room {
    std::string code;
    uint32_t game = 0;
    int64_t owner = 0;
    std::vector<Company> companies;
    std::optional<model::Sea> sea;  // from the start
    std::set<ConnId> watchers;
    std::string cards;    // the cards' answer, made once the sea is finished
    bool locked = false;  // no more joins: "Набор закрыт"
    model::SeaRules lobby_rules;  // set before the start, the sea's own from then on
  };
  struct Conn {
    bool teacher = false;
    int64_t teacher_id = 0;
    std::string key_hash;  // the teacher's, checked again at every message
    std::string code;      // a pupil's sea
    int32_t company = -1;
    std::string watching;    // a console follows one sea at a time
    bool displaced = false;  // its company rejoined elsewhere
  };

  Step Refuse(ConnId conn, const std::string& reason, bool close = false) const;
  bool ApplyToRoom(Room& room, const Event& event, ConnId origin, std::vector<Outgoing>& out);
  Step Pupil(ConnId conn, const std::string& type, const nlohmann::json& message, Entropy& entropy);
  Step Teacher(ConnId conn, const std::string& type, const nlohmann::json& message,
               Entropy& entropy);
  void TellState(const Room& room, int32_t company, ConnId to, std::vector<Outgoing>& out) const;
  void TellCompanies(const Room& room, std::vector<Outgoing>& out) const;
  void TellClosedFor(const Room& room, int32_t company, int32_t year, ConnId to,
                     std::vector<Outgoing>& out) const;
  void TellWatchers(const Room& room, std::vector<Outgoing>& out) const;
  // Every console's list of seas, after a change any line of it shows.
  void TellSeas(std::vector<Outgoing>& out) const;
  std::string SeasList(int64_t teacher) const;
  nlohmann::json SeaSummary(const Room& room) const;
  std::string Snapshot(const Room& room) const;
  Room* Find(const std::string& code);
  void Watch(ConnId conn, Room& room);
  const Room* FindBound(ConnId conn, int32_t* company) const;
  std::string Cards(Room& room, Entropy& entropy) const;

  std::unique_ptr<TeacherKeys> own_keys_;
  TeacherKeys* keys_ = nullptr;
  std::map<std::string, Room> rooms_;
  std::vector<std::string> order_;                                 // codes as created
  std::map<std::string, std::pair<std::string, int32_t>> tokens_;  // hash → sea, company
  std::map<ConnId, Conn> conns_;
  std::set<std::string> progress_due_;
};

// The pupils' page as this server serves it: marked as a sea's, which the page reads to offer
// the sea's join in place of a game of its own (a page from anywhere else never is).
constexpr const char* kSeaPageMark = "<meta name=\"fishery-sea\" content=\"1\">";
std::string MarkedSeaPage(const std::string& page);

}  // namespace seaserver
