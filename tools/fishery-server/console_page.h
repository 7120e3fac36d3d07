// The teacher's console: one self-contained page (HTML, CSS and script) served at /teacher.
#pragma once

namespace seaserver {

extern const char* const kConsolePage;

}  // namespace seaserver
