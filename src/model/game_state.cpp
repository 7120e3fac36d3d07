#include "model/game_state.h"

namespace model {
GameStateRecord GameState;
}
