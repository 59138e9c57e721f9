# Our build of the vendored ada URL parser (third_party/ada): the WHATWG URL
# Standard's parser and serializer, with its own IDNA tables, as one static
# library. The vendored folder holds upstream's files only; this file is ours.
# URL patterns are left out (ADA_INCLUDE_URL_PATTERN=0): nothing here uses them.
set(NIMBRELL_ADA_DIR ${CMAKE_CURRENT_LIST_DIR}/ada)

add_library(nimbrell_ada STATIC ${NIMBRELL_ADA_DIR}/src/ada.cpp)
target_include_directories(nimbrell_ada SYSTEM PUBLIC ${NIMBRELL_ADA_DIR}/include)
target_include_directories(nimbrell_ada PRIVATE ${NIMBRELL_ADA_DIR}/src)
target_compile_definitions(nimbrell_ada PUBLIC ADA_INCLUDE_URL_PATTERN=0)
target_compile_features(nimbrell_ada PUBLIC cxx_std_20)
# Upstream's code, not ours to warn about.
target_compile_options(nimbrell_ada PRIVATE -w)
