# Writes a C++ source file that holds the bytes of a text file, for data a program must have even
# where it finds no file of its own (the page has none): run as
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE -DHEADER=HEADER -DFUNCTION=NAMESPACE::NAME -P embed_text.cmake
# The source defines `std::string_view NAMESPACE::NAME()`, declared in HEADER.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes to a line.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(namespace "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// The bytes of ${input_name}, written by cmake/embed_text.cmake.
#include \"${HEADER}\"

namespace ${namespace} {
namespace {
const unsigned char kBytes[${size} + 1] = {
    ${bytes}0};
}  // namespace

std::string_view ${name}() {
    return {reinterpret_cast<const char*>(kBytes), ${size}};
}

}  // namespace ${namespace}
")
# Replaced only when it changed, so that an unchanged text compiles nothing again.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
