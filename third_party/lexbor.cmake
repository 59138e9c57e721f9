# Our build of the vendored lexbor HTML parser (third_party/lexbor): the modules
# the HTML tree builder needs and the encoding module that decodes pages, as
# one static library. The vendored folder holds
# upstream's files only; this file is ours.
enable_language(C)

set(NIMBRELL_LEXBOR_DIR ${CMAKE_CURRENT_LIST_DIR}/lexbor/source)
file(GLOB NIMBRELL_LEXBOR_SOURCES CONFIGURE_DEPENDS
  ${NIMBRELL_LEXBOR_DIR}/lexbor/core/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/dom/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/dom/interfaces/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/encoding/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/html/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/html/interfaces/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/html/tokenizer/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/html/tree/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/html/tree/insertion_mode/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/ns/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/tag/*.c
  ${NIMBRELL_LEXBOR_DIR}/lexbor/ports/posix/lexbor/core/*.c)

add_library(nimbrell_lexbor STATIC ${NIMBRELL_LEXBOR_SOURCES})
target_include_directories(nimbrell_lexbor SYSTEM PUBLIC ${NIMBRELL_LEXBOR_DIR})
target_compile_definitions(nimbrell_lexbor PUBLIC LEXBOR_STATIC
  PRIVATE _POSIX_C_SOURCE=199309L)
set_target_properties(nimbrell_lexbor PROPERTIES
  C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
# Upstream's code, not ours to warn about.
target_compile_options(nimbrell_lexbor PRIVATE -w)
target_link_libraries(nimbrell_lexbor PUBLIC m)
