#include "shell/bridge_script.hh"

#include "shell/parked_answers.hh"
#include "shell/written_download.hh"

namespace sanvelora::shell {

// The text of bridge_script.js, compiled in by the build (sanvelora_embed_text).
extern const std::string_view bridge_script_text;

namespace {

// Every place of the marker: the piece request, for one, is both asked for and dropped.
void replace(std::string& text, std::string_view marker, std::string_view value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
}

}  // namespace

std::string bridge_script() {
  std::string s{bridge_script_text};
  replace(s, "@HANDLER@", bridge_handler_name);
  replace(s, "@ONE_WAY@", one_way_handler_name);
  replace(s, "@PROMPT@", bridge_token_prompt);
  replace(s, "@PIECE@", parked_piece_request);
  replace(s, "@DOWNLOAD@", download_piece_request);
  return s;
}

}  // namespace sanvelora::shell
