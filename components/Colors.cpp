#include "components/Colors.h"

#include <algorithm>
#include <array>
#include <cmath>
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

namespace {

// The relative luminance of an sRGB colour: 0 for black, 1 for white.
double RelativeLuminance(Rgb colour) {
  const auto linear = [](std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

}  // namespace

double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsHighContrastPair(Rgb window, Rgb window_text) {
  constexpr double kHighContrast = 7.0;
  const bool black = window.red == 0 && window.green == 0 && window.blue == 0;
  const bool white = window.red == 255 && window.green == 255 && window.blue == 255;
  return (black || white) && ContrastRatio(window, window_text) >= kHighContrast;
}
