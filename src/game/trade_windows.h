// Windows 5 "Покупка" and 6 "Продажа": buying ships at the current price and selling ships from
// the port at half of it, with take-backs within one opening.
#pragma once
#include <cstdint>

#include "game/window_numbers.h"

namespace game {

void DrawBuyWindow();
void DrawSellWindow();

// Each changes GameState and redraws its figures and the money and fleet fields of the status
// panel, or does nothing at all when it cannot apply.
void BuyShip();
void UnbuyShip();
void SellShip();
void UnsellShip();

// Up buys (sells) one ship, Down takes one back; other keys are ignored.
void BuyWindowKey(int16_t key);
void SellWindowKey(int16_t key);
// A click at screen (x, y): the insides of the two arrow buttons.
void BuyWindowClick(int16_t x, int16_t y);
void SellWindowClick(int16_t x, int16_t y);

}  // namespace game
