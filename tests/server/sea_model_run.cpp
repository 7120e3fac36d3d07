// The model run beside the server: a sea played straight through the model with the decisions
// the server accepted (stdin: {"game","companies","years":[[{"k","a","b","bought","sold"}…]…]}),
// its companies' final figures on stdout as the server states them.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "model/card_format.h"
#include "model/sea.h"

int main() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  const nlohmann::json in = nlohmann::json::parse(text);
  std::optional<model::Sea> sea =
      model::NewSea(in.at("game").get<uint32_t>(), in.at("companies").get<int32_t>());
  if (!sea) return 1;
  for (const nlohmann::json& year : in.at("years")) {
    for (const nlohmann::json& d : year) {
      model::SeaDecision decision;
      decision.ships_a = d.at("a").get<int32_t>();
      decision.ships_b = d.at("b").get<int32_t>();
      decision.bought = d.at("bought").get<int32_t>();
      decision.sold = d.at("sold").get<int32_t>();
      if (!model::DecideSeaYear(*sea, d.at("k").get<int32_t>(), decision).accepted()) return 1;
    }
    if (!model::CloseSeaYear(*sea)) return 1;
  }
  nlohmann::json figures = nlohmann::json::array();
  for (int32_t k = 0; k < sea->company_count; ++k) {
    const std::optional<model::FinalFigures> f = model::SeaFinalFigures(*sea, k);
    if (!f) return 1;
    figures.push_back({{"capital", f->capital},
                       {"fall_a", f->fall_a},
                       {"fall_b", f->fall_b},
                       {"verdict", f->verdict},
                       {"grade", model::GradeWords(f->grade)}});
  }
  std::cout << nlohmann::json{{"figures", figures}}.dump() << "\n";
  return 0;
}
