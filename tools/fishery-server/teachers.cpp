/*
 * Makes and checks teachers' keys and runs the commands that add, list and remove teachers. An
 * added teacher's key reaches the store only as its SHA-256, and Find takes a hash too, so a lost
 * key cannot be read back from the database. The single key given to StoredTeacherKeys counts only
 * while the store holds no teachers.
 */
#include "teachers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "entropy.h"
#include "settings.h"
#include "sha256.h"

namespace seaserver {

bool TeacherKey(const std::string& path, std::string& key) {
  if (path.empty()) {
    key = NewTeacherKey();
    return !key.empty();
  }
  std::string text;
  if (ReadLimitedFile(path, text, 4096)) {
    // The newline written below must not become part of the key: 32 digits and a newline are read
    // as 33 bytes and give 32 characters.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
    if (text.size() < 16) {
      std::fprintf(stderr, "fishery-server: %s: the key is shorter than 16 characters\n",
                   path.c_str());
      return false;
    }
    key = text;
    return true;
  }
  key = NewTeacherKey();
  // O_EXCL fails on an existing path, so a file that is there but could not be read is not
  // overwritten with a new key.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || key.empty()) return false;
  const std::string line = key + "\n";
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return ok;
}

std::string NewTeacherKey() {
  return RandomHex(16);
}

StoredTeacherKeys::StoredTeacherKeys(Store& store, const std::string& one_key)
    : store_(store), one_(one_key) {}

std::optional<int64_t> StoredTeacherKeys::Find(const std::string& key_hash) {
  if (std::optional<int64_t> id = store_.TeacherByKeyHash(key_hash)) return id;
  // Asked again at each miss: adding the first teacher ends the single key's use, and removing the
  // last brings it back.
  if (store_.TeacherCount() != 0) return std::nullopt;
  return one_.Find(key_hash);
}

bool ValidTeacherName(const std::string& name) {
  size_t chars = 0;
  bool letter = false;
  for (unsigned char c : name) {
    // UTF-8 continuation bytes are skipped, so the limit is in code points: two Cyrillic letters
    // take four bytes and count as 2.
    if ((c & 0xC0) != 0x80) ++chars;
    if (c < 0x20 || c == 0x7F) return false;
    // Anything but digits and spaces passes for a letter, bytes above 0x7F included: "12 3" fails,
    // "5B" passes.
    if (c != ' ' && (c < '0' || c > '9')) letter = true;
  }
  // An empty name leaves letter false, which ends the test before front() and back(), undefined on
  // an empty string.
  return letter && chars <= kMaxNameChars && name.front() != ' ' && name.back() != ' ';
}

int TeacherCommand(const std::vector<std::string>& words, Store& store) {
  std::string why;
  const std::string what = words.size() >= 2 ? words[1] : std::string();
  if (what == "add" && words.size() == 3) {
    const std::string& name = words[2];
    if (!ValidTeacherName(name)) {
      std::fprintf(stderr,
                   "fishery-server: a teacher's name wants some letter, at most 200 characters, "
                   "no control characters and no spaces around it\n");
      return 2;
    }
    const std::string key = NewTeacherKey();
    int64_t id = 0;
    if (key.empty() || !store.AddTeacher(name, Sha256Hex(key), id, why)) {
      std::fprintf(stderr, "fishery-server: teacher %s not added: %s\n", name.c_str(),
                   key.empty() ? "no random numbers" : why.c_str());
      return 1;
    }
    std::printf("Учитель %lld добавлен: %s\n", static_cast<long long>(id), name.c_str());
    std::printf("Ключ учителя (показан один раз, храните его в тайне):\n  %s\n", key.c_str());
    // The key follows the #, a part of the address that browsers do not send in requests.
    std::printf("Пульт учителя: /teacher#key=%s на адресе сервера\n", key.c_str());
    return 0;
  }
  if (what == "list" && words.size() == 2) {
    std::vector<TeacherRow> rows;
    if (!store.Teachers(rows, why)) {
      std::fprintf(stderr, "fishery-server: %s\n", why.c_str());
      return 1;
    }
    if (rows.empty()) std::printf("Учителей нет: сервер при запуске печатает один ключ.\n");
    for (const TeacherRow& t : rows) {
      std::printf("%lld\t%s\tморей: %lld\n", static_cast<long long>(t.id), t.name.c_str(),
                  static_cast<long long>(t.seas));
    }
    return 0;
  }
  if (what == "remove" && words.size() == 3) {
    TeacherRow removed;
    if (!store.RemoveTeacher(words[2], removed, why)) {
      std::fprintf(stderr, "fishery-server: %s\n", why.c_str());
      return 1;
    }
    std::printf("Учитель %lld удалён: %s (его ключ больше не действует)\n",
                static_cast<long long>(removed.id), removed.name.c_str());
    return 0;
  }
  std::fprintf(stderr,
               "fishery-server: teacher add NAME, teacher list or teacher remove ID|NAME\n");
  return 2;
}

}  // namespace seaserver
