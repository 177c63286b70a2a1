/*
 * Finds an RCDATA resource in the process's own executable and returns a view of its bytes,
 * uncopied.
 */
#include "components/winres/ExecutableResource.h"

#include <windows.h>

#include <string>

#include "components/Exception.h"

namespace loopchart::winres {

std::string_view ExecutableResourceText(std::string_view name) {
  // Widens char by char without decoding, so names must be ASCII.
  const std::wstring wide_name(name.begin(), name.end());
  HRSRC found = FindResourceW(nullptr, wide_name.c_str(), RT_RCDATA);
  HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    throw Exception("The program carries no resource " + std::string(name));
  }
  // The loaded module owns these bytes: nothing to free, and no terminating null is promised.
  return {static_cast<const char*>(bytes), SizeofResource(nullptr, found)};
}

}  // namespace loopchart::winres
