// The class server's database: every event in SQLite, committed before it is acknowledged, and
// read back in the order that rebuilds the seas.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sea_service.h"

struct sqlite3;
struct sqlite3_stmt;

namespace seaserver {

struct TeacherRow {
  int64_t id = 0;
  std::string name;
  int64_t seas = 0;
};

class Store {
 public:
  Store() = default;
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens (creating when absent, mode 0600) and prepares the tables; false with `why`.
  bool Open(const std::string& path, std::string& why);
  // The events of one message in one transaction; false, and nothing kept, when it fails.
  bool Save(const std::vector<Event>& events, std::string& why);
  // Every stored event: per sea as created, its joins, its start, then year by year the
  // decisions in the order accepted and the year's close.
  bool Load(std::vector<Event>& events, std::string& why);

  // The teachers: each a name and a key's hash. Numbers are never given twice, so that a new
  // teacher never inherits a removed one's seas.
  bool AddTeacher(const std::string& name, const std::string& key_hash, int64_t& id,
                  std::string& why);
  bool Teachers(std::vector<TeacherRow>& rows, std::string& why);
  // By number (all digits) or name; false with `why` when there is no such teacher.
  bool RemoveTeacher(const std::string& id_or_name, TeacherRow& removed, std::string& why);
  std::optional<int64_t> TeacherByKeyHash(const std::string& key_hash);
  int64_t TeacherCount();

 private:
  bool Exec(const char* sql, std::string& why);
  bool SaveOne(const Event& e, std::string& why);
  bool Migrate(std::string& why);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_sea_ = nullptr;
  sqlite3_stmt* insert_company_ = nullptr;
  sqlite3_stmt* start_sea_ = nullptr;
  sqlite3_stmt* insert_decision_ = nullptr;
  sqlite3_stmt* insert_closed_ = nullptr;
};

}  // namespace seaserver
