// The resources the executable carries: its title, version, desktop id and icon.
#include <cstdint>
#include <span>

#include "components/Resources.h"

namespace loopchart::app {
std::span<const std::uint8_t> Icon16();
std::span<const std::uint8_t> Icon32();
std::span<const std::uint8_t> Icon48();
}  // namespace loopchart::app

namespace {
const ProgramResourcesRegistration kResources({
    .title = "loopchart",
    .version = LOOPCHART_VERSION,
    .desktop_id = LOOPCHART_DESKTOP_ID,
    .icon = {loopchart::app::Icon16(), loopchart::app::Icon32(), loopchart::app::Icon48()},
});
}  // namespace
