# loopchart_web_page_program: the link settings of a program that runs in a page (the page
# itself, the pages the tests open, the benchmarks' floor). One script with the WebAssembly
# inside it, which a page opened from file:// loads as it loads any script where it could fetch
# no side file, and the loader that compiles it from there (app/web/inline-wasm.js).
add_library(loopchart_web_page_program INTERFACE)
set(LOOPCHART_INLINE_WASM_LOADER "${PROJECT_SOURCE_DIR}/app/web/inline-wasm.js")
target_link_options(loopchart_web_page_program INTERFACE -sSINGLE_FILE -sENVIRONMENT=web
  "SHELL:--pre-js ${LOOPCHART_INLINE_WASM_LOADER}")
set_property(TARGET loopchart_web_page_program APPEND PROPERTY
  INTERFACE_LINK_DEPENDS "${LOOPCHART_INLINE_WASM_LOADER}")
