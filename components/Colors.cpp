#include "components/Colors.h"

#include <array>
#include <utility>

std::optional<TColor> ColorFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, TColor>, 12> kNames = {{
      {"clBlack", clBlack},
      {"clWhite", clWhite},
      {"clGray", clGray},
      {"clSilver", clSilver},
      {"clWindow", clWindow},
      {"clWindowText", clWindowText},
      {"clBtnFace", clBtnFace},
      {"clBtnText", clBtnText},
      {"clHighlight", clHighlight},
      {"clGrayText", clGrayText},
      {"clDefault", clDefault},
      {"clNone", clNone},
  }};
  for (const auto& [known, colour] : kNames) {
    if (known == name) return colour;
  }
  return std::nullopt;
}
