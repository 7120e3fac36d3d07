// The teachers: a server's one key (the laptop's), the keys kept in the database (a school's
// server), and the commands that add, list and remove them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sea_service.h"
#include "store.h"

namespace seaserver {

// The one teacher's key: kept in `path` (created 0600) when a path is given, else new each start.
// False with its reason on standard error.
bool TeacherKey(const std::string& path, std::string& key);

// A new teacher's key: 128 random bits as 32 hexadecimal digits; empty when there is no entropy.
std::string NewTeacherKey();

// The teachers the database knows, looked up at every teacher's message; and, while it knows
// none, the server's one key (`one_key`, empty for none) as teacher 0.
class StoredTeacherKeys : public TeacherKeys {
 public:
  StoredTeacherKeys(Store& store, const std::string& one_key);
  std::optional<int64_t> Find(const std::string& key_hash) override;

 private:
  Store& store_;
  OneTeacherKey one_;
};

// `teacher add NAME`, `teacher list`, `teacher remove ID|NAME`: what they say goes to standard
// output, faults to standard error; the exit code (2 for words that are no such command).
int TeacherCommand(const std::vector<std::string>& words, Store& store);

// A teacher's name as the commands take it: some letter, no control characters, not only
// digits (a number names a teacher by number), at most 200 characters.
bool ValidTeacherName(const std::string& name);

}  // namespace seaserver
