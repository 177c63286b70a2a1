# loopchart_embed(<target> FUNCTION <qualified name> INPUT <file>
#                 [SUBSTITUTE <placeholder> HEX_OF <file>])
#
# Compiles <file> into <target> as a byte array returned by
# `std::span<const std::uint8_t> <qualified name>()`. With SUBSTITUTE, every
# @<placeholder>@ in the input is first replaced by the upper-case hex digits
# of HEX_OF, so a text can carry a binary file that stays the one source.
#
# loopchart_substitute(<output> INPUT <file> SUBSTITUTE <placeholder> HEX_OF <file>)
#
# Writes the same substituted text as a file, for a build that carries it as
# a resource rather than as code.
set(LOOPCHART_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(loopchart_embed target)
  cmake_parse_arguments(ARG "" "FUNCTION;INPUT;SUBSTITUTE;HEX_OF" "" ${ARGN})
  string(REPLACE "::" "_" stem "${ARG_FUNCTION}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp")
  set(depends "${ARG_INPUT}" "${LOOPCHART_EMBED_SCRIPT}")
  if(ARG_HEX_OF)
    list(APPEND depends "${ARG_HEX_OF}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}"
            "-DINPUT=${ARG_INPUT}" "-DOUTPUT=${output}" "-DFUNCTION=${ARG_FUNCTION}"
            "-DSUBSTITUTE=${ARG_SUBSTITUTE}" "-DHEX_OF=${ARG_HEX_OF}"
            -P "${LOOPCHART_EMBED_SCRIPT}"
    DEPENDS ${depends}
    COMMENT "Embedding ${ARG_INPUT}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

function(loopchart_substitute output)
  cmake_parse_arguments(ARG "" "INPUT;SUBSTITUTE;HEX_OF" "" ${ARGN})
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}"
            "-DINPUT=${ARG_INPUT}" "-DTEXT_OUTPUT=${output}"
            "-DSUBSTITUTE=${ARG_SUBSTITUTE}" "-DHEX_OF=${ARG_HEX_OF}"
            -P "${LOOPCHART_EMBED_SCRIPT}"
    DEPENDS "${ARG_INPUT}" "${ARG_HEX_OF}" "${LOOPCHART_EMBED_SCRIPT}"
    COMMENT "Writing ${output}"
    VERBATIM)
endfunction()
