/*
 * Keeps seas, companies, decisions, rules, closed years and teachers in one SQLite database and
 * turns the rows of the seas back into events. Open must succeed before any other call: it makes
 * the file, brings the tables up to date and prepares the statements that SaveOne reuses. Save
 * runs a batch of events through SaveOne inside one transaction. Load goes the other way: it
 * gathers the rows of each table by sea, then lays them out in an order that can be replayed. The
 * teacher methods prepare their own short-lived statements on the same connection.
 */
#include "store.h"

#include <sqlite3.h>

#include <map>

#include "system.h"

namespace seaserver {
namespace {

// Run at every Open, so each statement must do no harm when repeated. The DELETE has to come
// before the unique index, which could not be built over duplicate decisions; of those, the row
// with the highest id stays. AUTOINCREMENT keeps a removed teacher's number from being used again.
// The columns `owner` and `locked` are missing here on purpose of the later steps: Open adds them
// to new and old databases alike.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS seas(
  code TEXT PRIMARY KEY, game INTEGER NOT NULL, companies INTEGER NOT NULL DEFAULT 0,
  started INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS companies(
  sea TEXT NOT NULL REFERENCES seas(code), k INTEGER NOT NULL, name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE, PRIMARY KEY(sea, k));
CREATE TABLE IF NOT EXISTS decisions(
  id INTEGER PRIMARY KEY, sea TEXT NOT NULL REFERENCES seas(code), k INTEGER NOT NULL,
  year INTEGER NOT NULL, a INTEGER NOT NULL, b INTEGER NOT NULL, bought INTEGER NOT NULL,
  sold INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS closed_years(
  sea TEXT NOT NULL REFERENCES seas(code), year INTEGER NOT NULL, PRIMARY KEY(sea, year));
CREATE TABLE IF NOT EXISTS rules(
  id INTEGER PRIMARY KEY, sea TEXT NOT NULL REFERENCES seas(code), year INTEGER NOT NULL,
  zone INTEGER NOT NULL, from_year INTEGER NOT NULL, kind INTEGER NOT NULL,
  quota INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS teachers(
  id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
  key_hash TEXT NOT NULL UNIQUE);
DELETE FROM decisions WHERE id NOT IN (SELECT MAX(id) FROM decisions GROUP BY sea, k, year);
CREATE UNIQUE INDEX IF NOT EXISTS one_decision ON decisions(sea, k, year);
)sql";

// At most 18 digits always fit an int64_t, so the std::stoll in RemoveTeacher cannot throw. A
// longer run of digits is treated as a name.
bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Finalizes a statement at the end of its scope.
class Statement {
 public:
  // A failed prepare leaves stmt_ null. Finalizing null does nothing, and stepping it returns an
  // error code, so callers may test get() or rely on the result of the step.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalize the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Text(sqlite3_stmt* s, int column) {
  // The pointer belongs to SQLite and lasts only until the next step, so the text is copied out.
  // SQL NULL comes back as a null pointer, which std::string must not be given.
  const unsigned char* t = sqlite3_column_text(s, column);
  return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
}

}  // namespace

Store::~Store() {
  // Statements go before the connection, because sqlite3_close refuses to close while any are
  // left. After an Open that failed midway some are still null, which is harmless.
  for (sqlite3_stmt* s :
       {insert_sea_, insert_company_, start_sea_, insert_decision_, insert_closed_}) {
    sqlite3_finalize(s);
  }
  sqlite3_close(db_);
}

bool Store::Exec(const char* sql, std::string& why) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  why = error != nullptr ? error : sqlite3_errmsg(db_);
  // The message was allocated by SQLite and must be released with its own function, after `why`
  // has copied it; null is accepted.
  sqlite3_free(error);
  return false;
}

bool Store::Open(const std::string& path, std::string& why) {
  if (!CreatePrivateFile(path, why)) return false;
  // Opened without SQLITE_OPEN_CREATE, so SQLite never makes the file itself with wider
  // permissions than CreatePrivateFile gives. NOFOLLOW refuses a path that is a symbolic link.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands back a handle even on failure, to carry the message; it stays in db_
    // for the destructor to close.
    why = db_ != nullptr ? sqlite3_errmsg(db_) : "sqlite3_open_v2";
    return false;
  }
  // The log is folded back often and cut to size, so that the files stay as small as the data.
  if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; "
            "PRAGMA wal_autocheckpoint=64; PRAGMA journal_size_limit=262144;",
            why) ||
      !Exec(kSchema, why) || !Migrate(why)) {
    return false;
  }
  {
    // Databases from before the lobby could be locked.
    Statement has(db_, "SELECT count(*) FROM pragma_table_info('seas') WHERE name = 'locked'");
    // A count always yields one row, even when it is 0, so no row here means the query itself
    // failed.
    if (has.get() == nullptr || sqlite3_step(has.get()) != SQLITE_ROW) {
      why = sqlite3_errmsg(db_);
      return false;
    }
    // SQLite's ADD COLUMN has no IF NOT EXISTS, hence the look first. The default gives existing
    // rows a value, without which NOT NULL would be refused.
    if (sqlite3_column_int(has.get(), 0) == 0 &&
        !Exec("ALTER TABLE seas ADD COLUMN locked INTEGER NOT NULL DEFAULT 0", why)) {
      return false;
    }
  }
  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&insert_sea_, "INSERT INTO seas(code, game, owner) VALUES(?1, ?2, ?3)"},
      {&insert_company_, "INSERT INTO companies(sea, k, name, token_hash) VALUES(?1, ?2, ?3, ?4)"},
      {&start_sea_, "UPDATE seas SET started = 1, companies = ?2 WHERE code = ?1 AND started = 0"},
      {&insert_decision_,
       // A company's later decision of a year replaces its earlier one in the same statement.
       "INSERT INTO decisions(sea, k, year, a, b, bought, sold) VALUES(?1, ?2, ?3, ?4, ?5, ?6, "
       "?7) ON CONFLICT(sea, k, year) DO UPDATE SET a = excluded.a, b = excluded.b, "
       "bought = excluded.bought, sold = excluded.sold"},
      {&insert_closed_, "INSERT INTO closed_years(sea, year) VALUES(?1, ?2)"},
  };
  for (const auto& s : statements) {
    // Preparing checks the table and column names, so a database whose tables do not fit is
    // refused at Open and not at the first event.
    if (sqlite3_prepare_v2(db_, s.sql, -1, s.stmt, nullptr) != SQLITE_OK) {
      why = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

// A database from before seas had owners: its seas are the one key's.
bool Store::Migrate(std::string& why) {
  bool has_owner = false;
  {
    Statement s(db_, "SELECT 1 FROM pragma_table_info('seas') WHERE name = 'owner'");
    has_owner = s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW;
  }
  // Owner 0 belongs to no teacher, since AUTOINCREMENT numbers start at 1. A new database passes
  // through here as well, because kSchema creates seas without the column.
  return has_owner || Exec("ALTER TABLE seas ADD COLUMN owner INTEGER NOT NULL DEFAULT 0", why);
}

// Runs one statement with ?1 as the sea's code and, where the statement has it, ?2 as the company.
// True means only that it ran: a caller that needs a row to have changed must look at
// sqlite3_changes before the next statement.
bool Store::Run(const char* sql, const Event& e, std::string& why) {
  Statement s(db_, sql);
  if (s.get() == nullptr) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_bind_text(s.get(), 1, e.code.data(), static_cast<int>(e.code.size()), SQLITE_TRANSIENT);
  if (sqlite3_bind_parameter_count(s.get()) >= 2) sqlite3_bind_int(s.get(), 2, e.company);
  if (sqlite3_step(s.get()) == SQLITE_DONE) return true;
  why = sqlite3_errmsg(db_);
  return false;
}

// Remove, Lock and Rule finish inside their own case. The other kinds pick a prepared statement,
// bind from ?2 on and share the end, which binds the code to ?1 and steps. Call it only within
// Save's transaction, since one Remove takes several statements that must succeed or vanish
// together.
bool Store::SaveOne(const Event& e, std::string& why) {
  sqlite3_stmt* s = nullptr;
  switch (e.kind) {
    // Removing 2 from companies 1, 2, 3, 4 turns 3 and 4 into -3 and -4, then into 2 and 3. SQLite
    // checks the primary key row by row, so a direct k - 1 could hit a number still in use. In a
    // started sea the DELETE finds no row, and the count stops the chain. A removal also leaves
    // the sea locked.
    case Event::Kind::Remove:
      // The later companies move up one, through negative numbers so that no two meet.
      return Run("DELETE FROM companies WHERE sea = ?1 AND k = ?2 AND "
                 "(SELECT started FROM seas WHERE code = ?1) = 0",
                 e, why) &&
             sqlite3_changes(db_) == 1 &&
             Run("UPDATE companies SET k = -k WHERE sea = ?1 AND k > ?2", e, why) &&
             Run("UPDATE companies SET k = -k - 1 WHERE sea = ?1 AND k < 0", e, why) &&
             Run("UPDATE seas SET locked = 1 WHERE code = ?1", e, why);
    case Event::Kind::Lock:
      return Run(e.locked ? "UPDATE seas SET locked = 1 WHERE code = ?1 AND started = 0"
                          : "UPDATE seas SET locked = 0 WHERE code = ?1 AND started = 0",
                 e, why) &&
             sqlite3_changes(db_) == 1;
    case Event::Kind::Rule: {
      Statement r(db_,
                  "INSERT INTO rules(sea, year, zone, from_year, kind, quota) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
      if (r.get() == nullptr) {
        why = sqlite3_errmsg(db_);
        return false;
      }
      sqlite3_bind_text(r.get(), 1, e.code.data(), static_cast<int>(e.code.size()),
                        SQLITE_TRANSIENT);
      // Must stay in the order of the columns ?2 to ?6. e.year is the year in which the rule was
      // set, from_year the one it names itself.
      const int values[] = {e.year, static_cast<int>(e.rule.zone), e.rule.from_year,
                            static_cast<int>(e.rule.kind), e.rule.quota};
      for (int i = 0; i < 5; ++i) sqlite3_bind_int(r.get(), i + 2, values[i]);
      if (sqlite3_step(r.get()) == SQLITE_DONE) return true;
      why = sqlite3_errmsg(db_);
      return false;
    }
    case Event::Kind::Create:
      s = insert_sea_;
      // Bound as 64 bits: Load reads the number back as uint32_t, whose upper half does not fit a
      // signed 32-bit int.
      sqlite3_bind_int64(s, 2, e.game);
      sqlite3_bind_int64(s, 3, e.owner);
      break;
    case Event::Kind::Join:
      // The table's constraints refuse a company number already taken in the sea, a token hash
      // already in use and a code without a sea; the step then fails.
      s = insert_company_;
      sqlite3_bind_int(s, 2, e.company);
      sqlite3_bind_text(s, 3, e.name.data(), static_cast<int>(e.name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 4, e.token_hash.data(), static_cast<int>(e.token_hash.size()),
                        SQLITE_TRANSIENT);
      break;
    case Event::Kind::Start:
      s = start_sea_;
      sqlite3_bind_int(s, 2, e.companies);
      break;
    case Event::Kind::Decide:
      // Whether the row is inserted or replaced, exactly one changes, as the shared check expects.
      s = insert_decision_;
      sqlite3_bind_int(s, 2, e.company);
      sqlite3_bind_int(s, 3, e.year);
      sqlite3_bind_int(s, 4, e.decision.ships_a);
      sqlite3_bind_int(s, 5, e.decision.ships_b);
      sqlite3_bind_int(s, 6, e.decision.bought);
      sqlite3_bind_int(s, 7, e.decision.sold);
      break;
    case Event::Kind::Close:
      // Closing the same year twice breaks the primary key and so fails.
      s = insert_closed_;
      sqlite3_bind_int(s, 2, e.year);
      break;
  }
  sqlite3_bind_text(s, 1, e.code.data(), static_cast<int>(e.code.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  // SQLITE_DONE alone is not enough: starting a sea that has already started runs without error
  // but changes no row, and must count as a failure.
  const bool ok = rc == SQLITE_DONE && sqlite3_changes(db_) == 1;
  if (!ok) why = sqlite3_errmsg(db_);
  // Needed after failure as well, because SQLite refuses to bind to a statement that was stepped
  // and not reset. Clearing the bindings keeps one event's values out of the next.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return ok;
}

bool Store::Save(const std::vector<Event>& events, std::string& why) {
  if (events.empty()) return true;
  // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here, before
  // any event is written.
  if (!Exec("BEGIN IMMEDIATE", why)) return false;
  for (const Event& e : events) {
    if (!SaveOne(e, why)) {
      // The rollback reports into a string of its own, so that `why` keeps the first cause.
      std::string ignored;
      Exec("ROLLBACK", ignored);
      return false;
    }
  }
  if (Exec("COMMIT", why)) return true;
  // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail; the
  // rollback ends it.
  std::string ignored;
  Exec("ROLLBACK", ignored);
  return false;
}

// Works in two passes: first each table is read into SeaRows by sea code, then the events are laid
// out sea by sea. Events are appended to what the caller passed, and none is added before the
// reading is over.
bool Store::Load(std::vector<Event>& events, std::string& why) {
  struct SeaRows {
    Event create;
    std::vector<Event> joins;
    int32_t companies = 0;
    bool started = false;
    bool locked = false;
    std::map<int32_t, std::vector<Event>> decisions;  // by year
    std::map<int32_t, bool> closed;
    std::map<int32_t, std::vector<Event>> rules;  // by the year set in, 0 in the lobby
  };
  // The map sorts by code, so the order in which the seas were created is kept separately.
  std::vector<std::string> order;
  std::map<std::string, SeaRows> seas;
  {
    Statement s(db_,
                "SELECT code, game, companies, started, owner, locked FROM seas ORDER BY rowid");
    while (s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW) {
      SeaRows rows;
      rows.create.kind = Event::Kind::Create;
      rows.create.code = Text(s.get(), 0);
      rows.create.game = static_cast<uint32_t>(sqlite3_column_int64(s.get(), 1));
      rows.companies = sqlite3_column_int(s.get(), 2);
      rows.started = sqlite3_column_int(s.get(), 3) != 0;
      rows.create.owner = sqlite3_column_int64(s.get(), 4);
      rows.locked = sqlite3_column_int(s.get(), 5) != 0;
      order.push_back(rows.create.code);
      // Replaces the whole entry, so the seas must be read before the tables that add to it.
      seas[rows.create.code] = rows;
    }
  }
  {
    Statement s(db_, "SELECT sea, k, name, token_hash FROM companies ORDER BY sea, k");
    while (s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW) {
      Event e;
      e.kind = Event::Kind::Join;
      e.code = Text(s.get(), 0);
      e.company = sqlite3_column_int(s.get(), 1);
      e.name = Text(s.get(), 2);
      e.token_hash = Text(s.get(), 3);
      // A row whose sea is not in the seas table would make a new entry here, but its code is not
      // in `order`, so it yields no events.
      seas[e.code].joins.push_back(e);
    }
  }
  {
    Statement s(db_, "SELECT sea, k, year, a, b, bought, sold FROM decisions ORDER BY id");
    while (s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW) {
      Event e;
      e.kind = Event::Kind::Decide;
      e.code = Text(s.get(), 0);
      e.company = sqlite3_column_int(s.get(), 1);
      e.year = sqlite3_column_int(s.get(), 2);
      e.decision.ships_a = sqlite3_column_int(s.get(), 3);
      e.decision.ships_b = sqlite3_column_int(s.get(), 4);
      e.decision.bought = sqlite3_column_int(s.get(), 5);
      e.decision.sold = sqlite3_column_int(s.get(), 6);
      seas[e.code].decisions[e.year].push_back(e);
    }
  }
  {
    Statement s(db_, "SELECT sea, year FROM closed_years");
    while (s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW) {
      seas[Text(s.get(), 0)].closed[sqlite3_column_int(s.get(), 1)] = true;
    }
  }
  {
    Statement s(db_, "SELECT sea, year, zone, from_year, kind, quota FROM rules ORDER BY id");
    while (s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW) {
      Event e;
      e.kind = Event::Kind::Rule;
      e.code = Text(s.get(), 0);
      e.year = sqlite3_column_int(s.get(), 1);
      // A stored zone 7 reads as A and a kind 9 as Open, for example.
      const int zone = sqlite3_column_int(s.get(), 2), kind = sqlite3_column_int(s.get(), 4);
      // A damaged row stays out of the enums; the sea's replay refuses what it then means.
      e.rule.zone = zone == 1 ? model::SeaZoneId::B : model::SeaZoneId::A;
      e.rule.from_year = static_cast<int16_t>(sqlite3_column_int(s.get(), 3));
      e.rule.kind = kind == 1   ? model::ZoneRuleKind::Closed
                    : kind == 2 ? model::ZoneRuleKind::Quota
                                : model::ZoneRuleKind::Open;
      e.rule.quota = sqlite3_column_int(s.get(), 5);
      seas[e.code].rules[e.year].push_back(e);
    }
  }
  if (sqlite3_errcode(db_) != SQLITE_OK && sqlite3_errcode(db_) != SQLITE_DONE &&
      sqlite3_errcode(db_) != SQLITE_ROW) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  for (const std::string& code : order) {
    SeaRows& rows = seas[code];
    events.push_back(rows.create);
    for (const Event& e : rows.joins) events.push_back(e);
    // Rules set in the lobby carry year 0 and go before the start.
    for (const Event& e : rows.rules[0]) events.push_back(e);
    // The lock is replayed only for a sea still in its lobby; for a started one the stored flag is
    // passed over.
    if (!rows.started) {
      if (rows.locked) {
        Event lock;
        lock.kind = Event::Kind::Lock;
        lock.code = code;
        lock.locked = true;
        events.push_back(lock);
      }
      continue;
    }
    Event start;
    start.kind = Event::Kind::Start;
    start.code = code;
    start.companies = rows.companies;
    events.push_back(start);
    // Stops at the first year that is not closed. With years 1 and 2 closed, it gives their rules,
    // decisions and closes, then the rules and decisions of year 3, and ends. The separate tables
    // keep no order between a year's rules and its decisions, so the rules always go first.
    for (int32_t y = 1; y <= model::LastYear; ++y) {
      for (const Event& e : rows.rules[y]) events.push_back(e);
      for (const Event& e : rows.decisions[y]) events.push_back(e);
      if (!rows.closed[y]) break;
      Event close;
      close.kind = Event::Kind::Close;
      close.code = code;
      close.year = y;
      events.push_back(close);
    }
  }
  return true;
}

bool Store::AddTeacher(const std::string& name, const std::string& key_hash, int64_t& id,
                       std::string& why) {
  Statement s(db_, "INSERT INTO teachers(name, key_hash) VALUES(?1, ?2)");
  sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s.get(), 2, key_hash.data(), static_cast<int>(key_hash.size()),
                    SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s.get());
  if (rc != SQLITE_DONE) {
    // Compares the primary result code, which sqlite3_step returns as long as extended result
    // codes are not switched on for the connection.
    why = rc == SQLITE_CONSTRAINT ? "there is a teacher of that name already" : sqlite3_errmsg(db_);
    return false;
  }
  // An INTEGER PRIMARY KEY is the rowid itself, so this is the new teacher's id.
  id = sqlite3_last_insert_rowid(db_);
  return true;
}

bool Store::Teachers(std::vector<TeacherRow>& rows, std::string& why) {
  Statement s(db_,
              "SELECT t.id, t.name, (SELECT COUNT(*) FROM seas WHERE owner = t.id) "
              "FROM teachers t ORDER BY t.id");
  // Starts as an error, so that a statement that could not be prepared is reported and not taken
  // for an empty list.
  int rc = SQLITE_ERROR;
  while (s.get() != nullptr && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    rows.push_back(
        {sqlite3_column_int64(s.get(), 0), Text(s.get(), 1), sqlite3_column_int64(s.get(), 2)});
  }
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
  return rc == SQLITE_DONE;
}

bool Store::RemoveTeacher(const std::string& id_or_name, TeacherRow& removed, std::string& why) {
  std::vector<TeacherRow> rows;
  if (!Teachers(rows, why)) return false;
  // All digits always mean a number: "12" finds the teacher with id 12, never one named "12".
  const bool by_id = AllDigits(id_or_name);
  const int64_t id = by_id ? std::stoll(id_or_name) : -1;
  for (const TeacherRow& row : rows) {
    if (by_id ? row.id != id : row.name != id_or_name) continue;
    Statement s(db_, "DELETE FROM teachers WHERE id = ?1");
    sqlite3_bind_int64(s.get(), 1, row.id);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
      why = sqlite3_errmsg(db_);
      return false;
    }
    // The copy was read before the deletion, so it still tells the name and the number of seas.
    // Those seas stay in the database under the old owner number.
    removed = row;
    return true;
  }
  why = "no teacher " + id_or_name;
  return false;
}

// The hash is unique, so one step is enough. An unknown hash and a failed query both give nullopt.
std::optional<int64_t> Store::TeacherByKeyHash(const std::string& key_hash) {
  Statement s(db_, "SELECT id FROM teachers WHERE key_hash = ?1");
  sqlite3_bind_text(s.get(), 1, key_hash.data(), static_cast<int>(key_hash.size()),
                    SQLITE_TRANSIENT);
  if (s.get() == nullptr || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(s.get(), 0);
}

int64_t Store::TeacherCount() {
  Statement s(db_, "SELECT COUNT(*) FROM teachers");
  if (s.get() == nullptr || sqlite3_step(s.get()) != SQLITE_ROW) return 0;
  return sqlite3_column_int64(s.get(), 0);
}

}  // namespace seaserver
