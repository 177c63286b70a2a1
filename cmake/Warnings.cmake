# Every target of ours links loopchart_warnings: warnings are errors, everywhere, in every preset.
add_library(loopchart_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(loopchart_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference
    -Wimplicit-fallthrough -Werror)
elseif(MSVC)
  target_compile_options(loopchart_warnings INTERFACE /W4 /WX /permissive-)
endif()
