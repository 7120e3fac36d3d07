#include "resources/start_up_failure.h"

#include "platform/graph.h"
#include "platform/machine.h"

namespace resources {

void StopStartUp(std::string_view cp866_line) {
  graph::RestoreCrtMode();
  platform::WriteLine(cp866_line);
  platform::EndProgram(1);  // a start-up that cannot go on is a failure
}

}  // namespace resources
