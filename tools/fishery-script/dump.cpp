/*
 * Turns the global state of the game, the window manager, the input and the display into one JSON
 * text, and can write it to a file. StateDumpJson gathers the sections from the helpers and
 * WriteDump saves its result; the state is read at the moment of the call. The ordered JSON type
 * keeps keys in the order they are added, so dumps can be compared as text.
 */
#include "dump.h"

#include <nlohmann/json.hpp>

#include "game/window_numbers.h"
#include "model/game_state.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/publish_file.h"
#include "shell/shell_state.h"
#include "winmgr/input_state.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace runner {
namespace {

using Json = nlohmann::ordered_json;

// Taking the array by reference lets only arrays of exactly kYearSlots elements compile. Slot 0 is
// left out, so list position 0 holds a[1] and position 15 holds a[16].
template <typename T>
Json Years(const T (&a)[model::kYearSlots]) {
  Json list = Json::array();
  for (int y = 1; y <= 16; ++y) list.push_back(a[y]);
  return list;
}

Json GameStateJson() {
  const model::GameStateRecord& g = model::GameState;
  Json j;
  j["Year"] = g.Year;
  j["SelectedZone"] = g.SelectedZone;
  j["Money"] = g.Money;
  j["ShipPrice"] = g.ShipPrice;
  j["Ships"] = g.Ships;
  j["ShipsBought"] = g.ShipsBought;
  j["ShipsSold"] = g.ShipsSold;
  j["OtherShipsA"] = g.OtherShipsA;
  j["OtherShipsB"] = g.OtherShipsB;
  j["FleetByYear"] = Years(g.FleetByYear);
  j["ShipsInZoneA"] = Years(g.ShipsInZoneA);
  j["ShipsInZoneB"] = Years(g.ShipsInZoneB);
  j["MoneyByYear"] = Years(g.MoneyByYear);
  j["PopulationA"] = Years(g.PopulationA);
  j["PopulationB"] = Years(g.PopulationB);
  j["StartPopulationA"] = Years(g.StartPopulationA);
  j["StartPopulationB"] = Years(g.StartPopulationB);
  j["CatchPerShipA"] = Years(g.CatchPerShipA);
  j["CatchPerShipB"] = Years(g.CatchPerShipB);
  j["RevenueByYear"] = Years(g.RevenueByYear);
  return j;
}

Json WindowsJson() {
  const winmgr::WindowTableRecord& w = winmgr::Win;
  Json j;
  j["ActiveWindow"] = w.ActiveWindow;
  j["OpenCount"] = w.OpenCount;
  Json stack = Json::array();
  // The second bound stops reading at the end of the table even if OpenCount is larger; OpenCount
  // itself is written above unchanged.
  for (int i = 1; i <= w.OpenCount && i < winmgr::kWindowSlots; ++i)
    stack.push_back(w.OpenStack[i]);
  j["OpenStack"] = stack;
  Json open = Json::array();
  for (int i = 1; i <= game::kGameWindowCount; ++i) open.push_back(shell::WindowOpen[i]);
  j["WindowOpen"] = open;
  // Closed windows are written too, under their number as a text key such as "1", so the set of
  // keys does not depend on what is open.
  for (int n = 1; n <= winmgr::kLastWindow; ++n) {
    Json e;
    e["X1"] = w.X1[n];
    e["Y1"] = w.Y1[n];
    e["X2"] = w.X2[n];
    e["Y2"] = w.Y2[n];
    e["IsOpen"] = w.IsOpen[n];
    e["Zoomed"] = w.Zoomed[n];
    e["TopLine"] = w.TopLine[n];
    e["SelLine"] = w.SelLine[n];
    e["FirstColumn"] = w.FirstColumn[n];
    e["LineCount"] = w.LineCount[n];
    e["MaxLineLength"] = w.MaxLineLength[n];
    j[std::to_string(n)] = e;
  }
  return j;
}

Json InputJson() {
  const winmgr::InputStateRecord& in = winmgr::Input;
  Json j;
  j["KeyAvailable"] = in.KeyAvailable;
  j["LastKeyCode"] = in.LastKeyCode;
  j["InputMode"] = winmgr::CodeValue(in.InputMode);
  j["WindowOp"] = winmgr::CodeValue(in.WindowOp);
  j["ButtonGroup"] = winmgr::CodeValue(in.ButtonGroup);
  j["SelectAction"] = winmgr::CodeValue(in.SelectAction);
  j["ClickTime"] = in.ClickTime;
  return j;
}

}  // namespace

std::string StateDumpJson(const std::string& notice) {
  Json j;
  j["GameState"] = GameStateJson();
  j["Windows"] = WindowsJson();
  j["Input"] = InputJson();
  // A braced list whose items are all pairs starting with a string becomes a JSON object, not an
  // array.
  j["Heap"] = {{"Capacity", platform::HeapCapacity()}, {"InUse", platform::HeapInUse()}};
  j["Mouse"] = {{"CursorVisible", winmgr::CursorVisible}};
  j["VisualPage"] = platform::Display.visual_page;
  // Only while a line is shown, so that the dumps of a game that says nothing stay as they were.
  if (!notice.empty()) j["Notice"] = notice;
  // Indented by two spaces. The library throws on text that is not valid UTF-8, so `notice` must
  // be UTF-8.
  return j.dump(2);
}

// The text is complete before the file is touched; the result is that of the replacement.
bool WriteDump(const std::string& path, const std::string& notice) {
  return platform::ReplaceRegularFile(path, StateDumpJson(notice) + "\n");
}

}  // namespace runner
