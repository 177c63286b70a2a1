#include <cstdint>
#include <span>
#include <string_view>

#include "ui/MainForm.h"

namespace loopchart::ui {
std::span<const std::uint8_t> EmbeddedMainFormLayout();
}  // namespace loopchart::ui

std::string_view MainFormLayoutText() {
  const auto bytes = loopchart::ui::EmbeddedMainFormLayout();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
