#include "shell/bridge_script.hh"

#include "shell/parked_answers.hh"

namespace sanvelora::shell {

// The text of bridge_script.js, compiled in by the build (sanvelora_embed_text). Invocations go
// through the message handler with a reply; errors come back as Error objects, which are turned
// into the plain one-line text that callers expect. A message travels as its JSON text (byte
// members of the arguments beside it, see splitBytes) and an answer comes back as JSON text: one
// string is handed between the processes at a fraction of the cost of a tree of values, and the
// host reads and writes JSON anyway. Host events arrive through __dispatch, called by the shell.
// Texts are sent well-formed: a lone half of a surrogate pair (half an emoji, as a cut or a broken
// paste leaves it) becomes U+FFFD, so the host can always decode the message. The page's own
// functions are taken before any of its scripts can replace them.
extern const std::string_view bridge_script_text;

namespace {

void replace(std::string& text, std::string_view marker, std::string_view value) {
  text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

std::string bridge_script() {
  std::string s{bridge_script_text};
  replace(s, "@HANDLER@", bridge_handler_name);
  replace(s, "@ONE_WAY@", one_way_handler_name);
  replace(s, "@PROMPT@", bridge_token_prompt);
  replace(s, "@PIECE@", parked_piece_request);
  return s;
}

}  // namespace sanvelora::shell
