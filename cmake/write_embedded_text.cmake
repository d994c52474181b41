# Run at build time by sanvelora_embed_text (embed_text.cmake):
#   cmake -D INPUT=<file> -D OUTPUT=<generated .cc> -D NAME=<qualified C++ name> -D SHOWN=<file as
#         named in the generated source's heading> -P write_embedded_text.cmake
# Writes a C++ source defining `const std::string_view NAME` over the file's bytes (the line end
# closing its last line left out), followed by a NUL, so that the text's data() is also a C string.
foreach(variable INPUT OUTPUT NAME SHOWN)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "write_embedded_text.cmake: ${variable} is not given")
  endif()
endforeach()

if(NAME MATCHES "^(([A-Za-z_][A-Za-z0-9_]*::)*)([A-Za-z_][A-Za-z0-9_]*)$")
  set(identifier "${CMAKE_MATCH_3}")
  string(REGEX REPLACE "::$" "" namespace "${CMAKE_MATCH_1}")
else()
  message(FATAL_ERROR "write_embedded_text.cmake: `${NAME}` is not a C++ name")
endif()

file(READ "${INPUT}" hex HEX)
# Two hex digits a byte, so the last two are the last byte.
string(REGEX REPLACE "0a$" "" hex "${hex}")
# Written as a string literal of hex escapes only: each byte as it is, whatever its value (a
# UTF-8 byte over 0x7f included), with no escape running into a following character.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
# Twenty bytes a line, as adjacent literals (CMake's expressions have no counted repetition).
string(REPEAT "\\\\x.." 20 line)
string(REGEX REPLACE "(${line})" "\\1\"\n  \"" bytes "${bytes}")

set(open "")
set(close "")
if(namespace)
  set(open "namespace ${namespace} {\n\n")
  set(close "\n}  // namespace ${namespace}\n")
endif()

# Written beside and then renamed, so that a build stopped half-way leaves no cut source behind.
file(WRITE "${OUTPUT}.part"
  "// Generated at build time from ${SHOWN} by cmake/write_embedded_text.cmake; do not edit.\n"
  "#include <string_view>\n\n"
  "${open}"
  "namespace {\n\n"
  "constexpr char ${identifier}_bytes[] =\n  \"${bytes}\";\n\n"
  "}  // namespace\n\n"
  "extern const std::string_view ${identifier};\n"
  "constinit const std::string_view ${identifier}{${identifier}_bytes, sizeof ${identifier}_bytes - 1};\n"
  "${close}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
