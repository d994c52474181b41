# sanvelora_embed_text(<target> <file> <qualified C++ name>)
#
# Compiles into <target> a source generated at build time that defines
#   extern const std::string_view <qualified C++ name>;
# (for example sanvelora::shell::bridge_script_text) holding the text of <file>, a path relative to
# the calling folder. The text is written as bytes, so nothing in it needs escaping; the line end
# that closes the file's last line is not part of it, so the text ends where its last line does.
# The source is written again whenever the file changes; the code that uses the constant declares
# it itself.
set(SANVELORA_WRITE_EMBEDDED_TEXT "${CMAKE_CURRENT_LIST_DIR}/write_embedded_text.cmake")

function(sanvelora_embed_text target file name)
  get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(input_name "${input}" NAME)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/${input_name}.cc")
  file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${input}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -D "INPUT=${input}" -D "OUTPUT=${output}" -D "NAME=${name}"
            -D "SHOWN=${shown}" -P "${SANVELORA_WRITE_EMBEDDED_TEXT}"
    DEPENDS "${input}" "${SANVELORA_WRITE_EMBEDDED_TEXT}"
    COMMENT "Embedding ${shown}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
