#include "store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace seaserver {
namespace {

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
CREATE TABLE IF NOT EXISTS teachers(
  id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
  key_hash TEXT NOT NULL UNIQUE);
)sql";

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
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
}

}  // namespace

Store::~Store() {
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
  sqlite3_free(error);
  return false;
}

bool Store::Open(const std::string& path, std::string& why) {
  // Created private before SQLite opens it: it holds the pupils' names.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    why = "cannot open " + path;
    return false;
  }
  // Root adding a teacher to a service's database must not take the file from the service's
  // user: a new file goes to its directory's owner.
  struct stat file {};
  struct stat dir {};
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::geteuid() == 0 && ::fstat(fd, &file) == 0 && file.st_size == 0 &&
      ::stat(parent.c_str(), &dir) == 0 && dir.st_uid != 0 &&
      ::fchown(fd, dir.st_uid, dir.st_gid) != 0) {
    why = "cannot give " + path + " to its directory's owner";
    ::close(fd);
    return false;
  }
  ::close(fd);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    why = db_ != nullptr ? sqlite3_errmsg(db_) : "sqlite3_open_v2";
    return false;
  }
  if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", why) ||
      !Exec(kSchema, why) || !Migrate(why)) {
    return false;
  }
  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&insert_sea_, "INSERT INTO seas(code, game, owner) VALUES(?1, ?2, ?3)"},
      {&insert_company_, "INSERT INTO companies(sea, k, name, token_hash) VALUES(?1, ?2, ?3, ?4)"},
      {&start_sea_, "UPDATE seas SET started = 1, companies = ?2 WHERE code = ?1 AND started = 0"},
      {&insert_decision_,
       "INSERT INTO decisions(sea, k, year, a, b, bought, sold) VALUES(?1, ?2, ?3, ?4, ?5, ?6, "
       "?7)"},
      {&insert_closed_, "INSERT INTO closed_years(sea, year) VALUES(?1, ?2)"},
  };
  for (const auto& s : statements) {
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
  return has_owner || Exec("ALTER TABLE seas ADD COLUMN owner INTEGER NOT NULL DEFAULT 0", why);
}

bool Store::SaveOne(const Event& e, std::string& why) {
  sqlite3_stmt* s = nullptr;
  switch (e.kind) {
    case Event::Kind::Create:
      s = insert_sea_;
      sqlite3_bind_int64(s, 2, e.game);
      sqlite3_bind_int64(s, 3, e.owner);
      break;
    case Event::Kind::Join:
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
      s = insert_decision_;
      sqlite3_bind_int(s, 2, e.company);
      sqlite3_bind_int(s, 3, e.year);
      sqlite3_bind_int(s, 4, e.decision.ships_a);
      sqlite3_bind_int(s, 5, e.decision.ships_b);
      sqlite3_bind_int(s, 6, e.decision.bought);
      sqlite3_bind_int(s, 7, e.decision.sold);
      break;
    case Event::Kind::Close:
      s = insert_closed_;
      sqlite3_bind_int(s, 2, e.year);
      break;
  }
  sqlite3_bind_text(s, 1, e.code.data(), static_cast<int>(e.code.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  const bool ok = rc == SQLITE_DONE && sqlite3_changes(db_) == 1;
  if (!ok) why = sqlite3_errmsg(db_);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return ok;
}

bool Store::Save(const std::vector<Event>& events, std::string& why) {
  if (events.empty()) return true;
  if (!Exec("BEGIN IMMEDIATE", why)) return false;
  for (const Event& e : events) {
    if (!SaveOne(e, why)) {
      std::string ignored;
      Exec("ROLLBACK", ignored);
      return false;
    }
  }
  if (Exec("COMMIT", why)) return true;
  std::string ignored;
  Exec("ROLLBACK", ignored);
  return false;
}

bool Store::Load(std::vector<Event>& events, std::string& why) {
  struct SeaRows {
    Event create;
    std::vector<Event> joins;
    int32_t companies = 0;
    bool started = false;
    std::map<int32_t, std::vector<Event>> decisions;  // by year
    std::map<int32_t, bool> closed;
  };
  std::vector<std::string> order;
  std::map<std::string, SeaRows> seas;
  {
    Statement s(db_, "SELECT code, game, companies, started, owner FROM seas ORDER BY rowid");
    while (s.get() != nullptr && sqlite3_step(s.get()) == SQLITE_ROW) {
      SeaRows rows;
      rows.create.kind = Event::Kind::Create;
      rows.create.code = Text(s.get(), 0);
      rows.create.game = static_cast<uint32_t>(sqlite3_column_int64(s.get(), 1));
      rows.companies = sqlite3_column_int(s.get(), 2);
      rows.started = sqlite3_column_int(s.get(), 3) != 0;
      rows.create.owner = sqlite3_column_int64(s.get(), 4);
      order.push_back(rows.create.code);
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
  if (sqlite3_errcode(db_) != SQLITE_OK && sqlite3_errcode(db_) != SQLITE_DONE &&
      sqlite3_errcode(db_) != SQLITE_ROW) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  for (const std::string& code : order) {
    SeaRows& rows = seas[code];
    events.push_back(rows.create);
    for (const Event& e : rows.joins) events.push_back(e);
    if (!rows.started) continue;
    Event start;
    start.kind = Event::Kind::Start;
    start.code = code;
    start.companies = rows.companies;
    events.push_back(start);
    for (int32_t y = 1; y <= model::LastYear; ++y) {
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
    why = rc == SQLITE_CONSTRAINT ? "there is a teacher of that name already" : sqlite3_errmsg(db_);
    return false;
  }
  id = sqlite3_last_insert_rowid(db_);
  return true;
}

bool Store::Teachers(std::vector<TeacherRow>& rows, std::string& why) {
  Statement s(db_,
              "SELECT t.id, t.name, (SELECT COUNT(*) FROM seas WHERE owner = t.id) "
              "FROM teachers t ORDER BY t.id");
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
    removed = row;
    return true;
  }
  why = "no teacher " + id_or_name;
  return false;
}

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
