// Placeholder until the font reader lands.
#include "psf.h"

namespace fontgen {
bool LoadPsf(const std::string&, PsfFont&, std::string& error) {
  error = "not implemented";
  return false;
}
}  // namespace fontgen
