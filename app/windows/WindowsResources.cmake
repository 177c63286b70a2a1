# loopchart_windows_resources(<target>)
#
# Gives the Windows executable <target> its resources (loopchart.rc.in): the manifest, the icon
# group MAINICON of the icon's 16, 32, 48 and 256 px PNG images, the version block of
# PROJECT_VERSION and the main window's stored layout as RCDATA TFORM1.
set(LOOPCHART_WINDOWS_RESOURCES_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(loopchart_windows_resources target)
  set(dir "${LOOPCHART_WINDOWS_RESOURCES_DIR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/windows")

  set(LOOPCHART_MANIFEST "${out}/loopchart.manifest")
  configure_file("${dir}/loopchart.manifest.in" "${LOOPCHART_MANIFEST}" @ONLY)

  set(images "")
  set(entries "")
  set(pngs "")
  set(number 0)
  foreach(size 16 32 48 256)
    math(EXPR number "${number} + 1")
    set(png "${PROJECT_SOURCE_DIR}/packaging/icons/png/${size}.png")
    list(APPEND pngs "${png}")
    file(SIZE "${png}" bytes)
    math(EXPR side "${size} % 256")  # a byte: 256 is written as 0
    math(EXPR width_and_height "${side} + 256 * ${side}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND images "${number} 3 \"${png}\"\n")
    string(APPEND entries "  ${width_and_height}, 0, 1, 32, ${bytes}L, ${number},\n")
  endforeach()
  string(REGEX REPLACE ",\n$" "" LOOPCHART_ICON_ENTRIES "${entries}")
  string(STRIP "${images}" LOOPCHART_ICON_IMAGES)
  set(LOOPCHART_ICON_COUNT ${number})
  # The sizes above are read when CMake runs: a changed image runs it again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pngs})

  string(REPLACE "." "," LOOPCHART_VERSION_COMMAS "${PROJECT_VERSION}")
  set(rc "${out}/loopchart.rc")
  configure_file("${dir}/loopchart.rc.in" "${rc}" @ONLY)

  target_sources(${target} PRIVATE "${rc}")
  # The resource compiler reports no dependencies: name them.
  set_source_files_properties("${rc}" PROPERTIES
    OBJECT_DEPENDS "${LOOPCHART_MANIFEST};${pngs};${LOOPCHART_MAINFORM_LAYOUT_FILE}")
  add_dependencies(${target} loopchart_ui_layout_file)
endfunction()
