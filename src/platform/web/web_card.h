// The result card in the browser.
#pragma once

namespace webhost {

// Hands the finished game's card to the page when the final page is drawn: the files' name, the
// CSV, the player's and the steady policy's lines and the page's 4:3 picture. The page offers
// them once the game has ended.
void OfferCardOfFinalPage();

}  // namespace webhost
