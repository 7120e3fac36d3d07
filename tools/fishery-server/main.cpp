// fishery-server: the class's shared sea, served from the teacher's machine or the school's.
#include <cstdio>

#include "addresses.h"
#include "http_routes.h"
#include "server.h"
#include "settings.h"
#include "teachers.h"

using namespace seaserver;

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
    PrintUsage();
    return 2;
  }
  Listen listen;
  if (!ParseListen(options.listen, listen)) {
    std::fprintf(stderr, "fishery-server: --listen wants ADDR:PORT, e.g. 0.0.0.0:8417\n");
    return 2;
  }
  const std::string page = PageToServe(options.page);

  std::string key;
  if (!TeacherKey(options.key_file, key)) {
    std::fprintf(stderr, "fishery-server: no teacher key\n");
    return 1;
  }
  if (options.db.empty()) options.db = DefaultDb();
  Store store;
  std::string why;
  if (options.db.empty() || !store.Open(options.db, why)) {
    std::fprintf(stderr, "fishery-server: database %s: %s\n", options.db.c_str(), why.c_str());
    return 1;
  }
  Service service(key);
  std::vector<Event> events;
  if (!store.Load(events, why)) {
    std::fprintf(stderr, "fishery-server: database %s: %s\n", options.db.c_str(), why.c_str());
    return 1;
  }
  size_t damaged = 0;
  for (const Event& e : events) {
    if (!service.Apply(e, kNoConn, nullptr)) ++damaged;
  }
  if (damaged != 0) {
    std::fprintf(stderr, "fishery-server: %zu stored events did not fit and were left out\n",
                 damaged);
  }

  asio::io_context io(1);
  Server server(io, options, service, store, MarkedSeaPage(page));
  const asio::ip::address address = asio::ip::make_address(listen.address);
  if (!server.Listen(tcp::endpoint(address, listen.port), why)) {
    std::fprintf(stderr, "fishery-server: cannot listen on %s: %s\n", options.listen.c_str(),
                 why.c_str());
    return 1;
  }
  const unsigned bound = server.Port();
  std::printf("fishery-server: listening on %s:%u, %zu seas restored from %s\n",
              address.to_string().c_str(), bound, service.SeaCount(), options.db.c_str());
  const std::vector<std::string> pupils = PupilAddresses(listen);
  std::printf("Ученики открывают в браузере:\n");
  for (const std::string& a : pupils) std::printf("  http://%s:%u/\n", a.c_str(), bound);
  std::fputs(
      TerminalQr(EncodeQr("http://" + pupils.front() + ":" + std::to_string(bound) + "/")).c_str(),
      stdout);
  const std::string console_host = listen.any ? "127.0.0.1" : address.to_string();
  std::printf("Пульт учителя (ключ никому не показывайте):\n  http://%s:%u/teacher#key=%s\n",
              console_host.c_str(), bound, key.c_str());
  std::fflush(stdout);

  server.Accept();
  Serve(io, options.exit_after);
  return 0;
}
