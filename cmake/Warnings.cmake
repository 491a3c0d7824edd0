# Compiler warnings, applied to our own targets through an INTERFACE target.
add_library(zelmora_warnings INTERFACE)
target_compile_options(zelmora_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>
  $<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<BOOL:${ZELMORA_WERROR}>>:-Werror>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 $<$<BOOL:${ZELMORA_WERROR}>:/WX>>)
