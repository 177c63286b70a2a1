# loopchart_web_page_program(target): makes `target` a program that runs in a page (the page
# itself, the pages the tests open, the benchmarks' floor). Its script carries its WebAssembly,
# so that a page opened from file:// loads it as it loads any script where it could fetch no side
# file: after the link, app/web/embed-wasm.js moves the .wasm into the script, and the loader
# linked before the program (app/web/inline-wasm.js) compiles it from there.
set(LOOPCHART_INLINE_WASM_LOADER "${PROJECT_SOURCE_DIR}/app/web/inline-wasm.js")
set(LOOPCHART_EMBED_WASM "${PROJECT_SOURCE_DIR}/app/web/embed-wasm.js")
find_program(LOOPCHART_NODE NAMES node nodejs REQUIRED)

function(loopchart_web_page_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=web
    "SHELL:--pre-js ${LOOPCHART_INLINE_WASM_LOADER}")
  # A change of either script links the program again, which embeds it again.
  set_property(TARGET ${target} APPEND PROPERTY
    LINK_DEPENDS "${LOOPCHART_INLINE_WASM_LOADER}" "${LOOPCHART_EMBED_WASM}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${LOOPCHART_NODE}" "${LOOPCHART_EMBED_WASM}" "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()
