#include "chart/Palette.h"

#include <array>
#include <span>

namespace {

// Palette 0: strong primary colours. Palette 13: calm blues, greens and
// ochres for dense line charts.
constexpr std::array<TColor, 10> kClassic = {
    RGBColor(255, 0, 0),     RGBColor(0, 128, 0),     RGBColor(255, 255, 0), RGBColor(0, 0, 255),
    RGBColor(255, 255, 255), RGBColor(128, 128, 128), RGBColor(255, 0, 255), RGBColor(0, 128, 128),
    RGBColor(0, 0, 128),     RGBColor(128, 0, 0)};

constexpr std::array<TColor, 10> kCalm = {10708548,  // red 68, green 102, blue 163
                                          RGBColor(221, 132, 82),
                                          RGBColor(85, 168, 104),
                                          RGBColor(196, 78, 82),
                                          RGBColor(129, 114, 179),
                                          RGBColor(147, 120, 96),
                                          RGBColor(218, 139, 195),
                                          RGBColor(140, 140, 140),
                                          RGBColor(204, 185, 116),
                                          RGBColor(100, 181, 205)};

static_assert(kCalm[0] == RGBColor(68, 102, 163));

constexpr int kCalmIndex = 13;

std::span<const TColor> Palette(int palette_index) {
  if (palette_index == kCalmIndex) return kCalm;
  return kClassic;
}

}  // namespace

std::span<const int> PaletteIndices() {
  static constexpr std::array<int, 2> kIndices = {0, kCalmIndex};
  return kIndices;
}

TColor PaletteColor(int palette_index, int series_index) {
  const auto colours = Palette(palette_index);
  const auto count = static_cast<int>(colours.size());
  const int wrapped = ((series_index % count) + count) % count;
  return colours[static_cast<std::size_t>(wrapped)];
}
