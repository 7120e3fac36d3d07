// fishery-server: the class's shared sea, served from the teacher's machine or the school's.
#include <cstdio>

#include "addresses.h"
#include "http_routes.h"
#include "server.h"
#include "settings.h"
#include "teachers.h"

using namespace seaserver;

namespace {

// Writes the default path back into options, where main's later messages read it. On failure the
// reason is already printed, so callers just return their exit code.
bool OpenStore(Options& options, Store& store) {
  if (options.db.empty()) options.db = DefaultDb();
  std::string why;
  if (options.db.empty() || !store.Open(options.db, why)) {
    std::fprintf(stderr, "fishery-server: database %s: %s\n", options.db.c_str(), why.c_str());
    return false;
  }
  return true;
}

// The pupils' addresses, the first also as a QR code, and the console's; the first address.
std::string PrintAddresses(const Listen& listen, unsigned port, const std::string& key) {
  const std::vector<std::string> pupils = PupilAddresses(listen);
  // front() needs at least one address in the list.
  const std::string first = "http://" + pupils.front() + ":" + std::to_string(port) + "/";
  std::printf("Ученики открывают в браузере:\n");
  for (const std::string& a : pupils) std::printf("  http://%s:%u/\n", a.c_str(), port);
  std::fputs(TerminalQr(EncodeQr(first)).c_str(), stdout);
  // A server listening on every interface has no single address to show, so the console's line
  // uses loopback, which works on this machine.
  const std::string console = listen.any ? "127.0.0.1" : listen.address;
  if (key.empty()) {
    std::printf("Пульт учителя: http://%s:%u/teacher#key=КЛЮЧ, с ключом учителя\n", console.c_str(),
                port);
  } else {
    std::printf("Пульт учителя (ключ никому не показывайте):\n  http://%s:%u/teacher#key=%s\n",
                console.c_str(), port, key.c_str());
  }
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string why;
  if (!LoadSettings(std::vector<std::string>(argv + 1, argv + argc), options, why)) {
    std::fprintf(stderr, "fishery-server: %s\n%s", why.c_str(), UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // The teacher command works on the database and ends; no page, key or socket is set up for it.
  if (!options.command.empty()) {
    if (options.command.front() != "teacher") {
      std::fprintf(stderr, "fishery-server: unknown command %s\n%s",
                   options.command.front().c_str(), UsageText().c_str());
      return 2;
    }
    Store store;
    return OpenStore(options, store) ? TeacherCommand(options.command, store) : 1;
  }
  Listen listen;
  ParseListen(options.listen, listen);  // checked with the settings
  const std::string page = PageToServe(options.page, DefaultPages());

  Store store;
  if (!OpenStore(options, store)) return 1;
  // A server with teachers of its own has no key of its own.
  const bool own_teachers = store.TeacherCount() != 0;
  std::string key;
  if (own_teachers && !options.key_file.empty()) {
    std::fprintf(stderr, "fishery-server: teachers are added, %s is not used\n",
                 options.key_file.c_str());
  }
  // Asked for only when the store holds no teachers; otherwise key stays empty, and PrintAddresses
  // prints a placeholder in its place.
  if (!own_teachers && !TeacherKey(options.key_file, key)) {
    std::fprintf(stderr, "fishery-server: no teacher key\n");
    return 1;
  }
  // service keeps a pointer to keys, and keys is built on store. Declared in this order, they are
  // destroyed in reverse, so none outlives what it uses.
  StoredTeacherKeys keys(store, key);
  Service service(keys);
  std::vector<Event> events;
  if (!store.Load(events, why)) {
    std::fprintf(stderr, "fishery-server: database %s: %s\n", options.db.c_str(), why.c_str());
    return 1;
  }
  size_t damaged = 0;
  // Replaying the events in the order loaded rebuilds the rooms. Nobody is connected yet, hence no
  // origin and no notices. An event that does not fit is counted and skipped, so it does not stop
  // the start.
  for (const Event& e : events) {
    if (!service.Apply(e, kNoConn, nullptr)) ++damaged;
  }
  if (damaged != 0) {
    std::fprintf(stderr, "fishery-server: %zu stored events did not fit and were left out\n",
                 damaged);
  }

  // The hint 1 tells Asio that a single thread will run the context.
  asio::io_context io(1);
  Server server(io, options, service, store, MarkedSeaPage(page));
  const asio::ip::address address = asio::ip::make_address(listen.address);
  if (!server.Listen(tcp::endpoint(address, listen.port), why)) {
    std::fprintf(stderr, "fishery-server: cannot listen on %s: %s\n", options.listen.c_str(),
                 why.c_str());
    return 1;
  }
  // Asked for after Listen, because with port 0 the system chooses the number.
  const unsigned bound = server.Port();
  std::printf("fishery-server: listening on %s:%u, %zu seas restored from %s\n",
              address.to_string().c_str(), bound, service.SeaCount(), options.db.c_str());
  if (own_teachers) {
    std::printf("fishery-server: teachers added: %lld, each signs in with a key of their own\n",
                static_cast<long long>(store.TeacherCount()));
  }
  // Set before Accept, so that the first request already finds the address.
  server.SetPupilsUrl(PrintAddresses(listen, bound, key));
  // Output to a pipe is buffered in blocks; without the flush the addresses could stay unseen
  // while Serve runs.
  std::fflush(stdout);

  server.Accept();
  Serve(io, options.exit_after);
  return 0;
}
