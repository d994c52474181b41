#pragma once
// Decoding what the bridge script posts: the message of an invocation,
//   {"token": <the view's bridge token>, "name": <command or operation>, "args": {...},
//    "inFlight": <how many of the page's calls to the same service were unanswered when it was
//    sent, when any>}
// or, for raw bytes, {"token": ..., "name": ..., "bytes": [0-255, ...]},
// with byte members of the arguments posted beside the text (see add_byte_argument),
// and the one-way message {"token": ..., "handler": <name>, "message": <any>}.
// Display-free; the shell ties the token to the view it gave it to.
#include <string>
#include <string_view>

#include "base/result.hh"
#include "shell/invocation.hh"

namespace sanvelora::shell {

// The answer to a message that is not one of the bridge's.
inline constexpr std::string_view not_from_bridge = "invocation refused: it did not come from the application's bridge";

struct Envelope {
  std::string token;
  std::string name;
  Payload payload;
  bool others_in_flight = false;
};

struct OneWayMessage {
  std::string token;
  std::string handler;
  Json message;
};

// The argument that carries a file's content as a list of byte values. Taken out of the text as
// bytes (a JSON binary value) instead of a tree of numbers, which would cost about 16 bytes a byte;
// a list holding anything but integers from 0 to 255 stays an ordinary array, so its reader can
// name the first wrong element.
inline constexpr std::string_view byte_list_argument = "jsonBytes";

// `json` is the message as JSON text. Text that cannot be decoded (a lone UTF-16 surrogate, for
// one) fails with "the host could not decode the request: <reason>"; a message without a token
// or a name fails with not_from_bridge; bytes outside 0 to 255 fail naming that.
Result<Envelope> decode_envelope(std::string_view json);
Result<OneWayMessage> decode_one_way(std::string_view json);

// Puts `bytes`, posted beside the message's text, into the invocation's arguments as the member
// `name`: the compact byte value a byte list in the text becomes, so that readers of the argument
// see no difference. Arguments that are not an object (raw bytes, or a value posted past the
// bridge script) fail with not_from_bridge.
Result<void> add_byte_argument(Envelope& envelope, std::string name, Bytes bytes);

// Appends to `bytes` the bytes of a text of one character per byte, given as UTF-8: each character
// from U+0000 to U+00FF is one byte. False, with `bytes` left part-filled, at any other character.
bool append_byte_text(std::string_view utf8, Bytes& bytes);

}  // namespace sanvelora::shell
