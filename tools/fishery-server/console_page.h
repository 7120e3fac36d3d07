// The teacher's console: one self-contained page (HTML, CSS and script) served at /teacher.
#pragma once
#include <string>

namespace seaserver {

// The page, showing `pupils_url` (where the pupils open the game) as text and as a QR code.
std::string ConsolePage(const std::string& pupils_url);

}  // namespace seaserver
