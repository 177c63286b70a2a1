# Script mode: see loopchart_embed() and loopchart_substitute() in Embed.cmake.
if(SUBSTITUTE)
  file(READ "${INPUT}" text)
  file(READ "${HEX_OF}" replacement HEX)
  string(TOUPPER "${replacement}" replacement)
  string(REPLACE "@${SUBSTITUTE}@" "${replacement}" text "${text}")
  if(TEXT_OUTPUT)
    file(WRITE "${TEXT_OUTPUT}.tmp" "${text}")
    file(COPY_FILE "${TEXT_OUTPUT}.tmp" "${TEXT_OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${TEXT_OUTPUT}.tmp")
    return()
  endif()
  string(HEX "${text}" content)
else()
  file(READ "${INPUT}" content HEX)
endif()
string(LENGTH "${content}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")

string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(namespace "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include <cstddef>
#include <cstdint>
#include <span>

namespace ${namespace} {
namespace {
constexpr std::uint8_t kBytes[${size}] = {
  ${bytes}
};
}  // namespace

std::span<const std::uint8_t> ${name}() { return kBytes; }
}  // namespace ${namespace}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
