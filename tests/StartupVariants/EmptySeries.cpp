#include <cstdint>
#include <span>
#include <string>

#include "ui/MainForm.h"

namespace loopchart::ui {
std::span<const std::uint8_t> EmbeddedMainFormLayout();
}  // namespace loopchart::ui

// The real window with no samples: every tick's first read fails.
std::string_view MainFormLayoutText() {
  static const std::string layout = [] {
    const auto bytes = loopchart::ui::EmbeddedMainFormLayout();
    std::string text(bytes.begin(), bytes.end());
    const auto start = text.find("Data = <") + 8;
    text.replace(start, text.find('>', start) - start, "0000000000");
    return text;
  }();
  return layout;
}
