// The desktop window's icon.
#pragma once
#include <cstdint>

namespace sdlhost {

// A 32x32 fish on a transparent ground, for the window icon. Pixels are 0xAARRGGBB.
constexpr int kIconSize = 32;
void DrawIcon(uint32_t* argb);

}  // namespace sdlhost
