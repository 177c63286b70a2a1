#pragma once

#include <string_view>

// Data the running executable carries in its resources (the .rsrc section the
// resource compiler fills), read through the Windows API. Names are ASCII and,
// as everywhere in Windows resources, compared without regard to case.
namespace loopchart::winres {

// The bytes of the RCDATA resource `name`, valid for the whole run: resources
// are mapped with the executable's image and never freed. Throws Exception
// naming the resource when the executable carries none by that name.
std::string_view ExecutableResourceText(std::string_view name);

}  // namespace loopchart::winres
