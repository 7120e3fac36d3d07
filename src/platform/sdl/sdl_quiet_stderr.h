// Sound and display libraries report a missing device on stderr; a desktop without sound is
// normal here. Stderr goes to the null device for the life of this object.
#pragma once

namespace sdlhost {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace sdlhost
