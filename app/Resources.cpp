// The resources the executable carries: its title, version, desktop id and icon.
#include <cstdint>
#include <span>
#include <vector>

#include "components/Resources.h"

#ifdef LOOPCHART_ICON_IMAGES
namespace loopchart::app {
std::span<const std::uint8_t> Icon16();
std::span<const std::uint8_t> Icon32();
std::span<const std::uint8_t> Icon48();
}  // namespace loopchart::app
#endif

namespace {
// The icon's images for the toolkit; none where the executable's icon resource is the icon.
std::vector<IconImage> IconImages() {
#ifdef LOOPCHART_ICON_IMAGES
  return {{16, loopchart::app::Icon16()},
          {32, loopchart::app::Icon32()},
          {48, loopchart::app::Icon48()}};
#else
  return {};
#endif
}

const ProgramResourcesRegistration kResources({
    .title = "loopchart",
    .version = LOOPCHART_VERSION,
    .desktop_id = LOOPCHART_DESKTOP_ID,
    .icon = IconImages(),
});
}  // namespace
