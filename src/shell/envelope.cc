#include "shell/envelope.hh"

namespace sanvelora::shell {

namespace {

using Event = Json::parse_event_t;

// Follows the parse and keeps the elements of args.<byte_list_argument> out of the tree: while they
// are integers from 0 to 255 they go into `bytes`, and at the list's end the list becomes that
// binary value. At the first other element the list falls back to an ordinary array: that element
// and the rest are kept by the parser, and the bytes before it are put back in front at the end.
class ByteListCollector {
 public:
  bool operator()(int depth, Event event, Json& parsed) {
    switch (event) {
      case Event::object_start:
      case Event::array_start: {
        const bool element = in_list_ && depth == 3;
        if (element) compact_ = false;
        if (event == Event::array_start && is_target(depth)) {
          in_list_ = true;
          compact_ = true;
          bytes_.clear();
        }
        open_.push_back(event == Event::object_start);
        keys_.resize(open_.size() + 1);
        return true;
      }
      case Event::key:
        if (static_cast<std::size_t>(depth) < keys_.size()) keys_[depth] = parsed.get<std::string>();
        return true;
      case Event::value:
        if (in_list_ && depth == 3 && compact_) {
          if (parsed.is_number_unsigned() && parsed.get<std::uint64_t>() <= 255) {
            bytes_.push_back(static_cast<std::uint8_t>(parsed.get<std::uint64_t>()));
            return false;
          }
          compact_ = false;
        }
        return true;
      case Event::object_end:
      case Event::array_end:
        if (event == Event::array_end && in_list_ && depth == 2) finish(parsed);
        if (!open_.empty()) open_.pop_back();
        keys_.resize(open_.size() + 1);
        return true;
    }
    return true;
  }

 private:
  // The list opened at `depth` is the member byte_list_argument of the member "args" of the
  // message object.
  bool is_target(int depth) const {
    return depth == 2 && open_.size() == 2 && open_[0] && open_[1] && keys_[1] == "args" &&
           keys_[2] == byte_list_argument;
  }

  void finish(Json& list) {
    in_list_ = false;
    if (compact_) {
      list = Json::binary(std::move(bytes_));
    } else {
      Json whole = Json::array();
      whole.get_ref<Json::array_t&>().reserve(bytes_.size() + list.size());
      for (std::uint8_t b : bytes_) whole.push_back(b);
      for (auto& item : list) whole.push_back(std::move(item));
      list = std::move(whole);
    }
    bytes_ = {};
  }

  std::vector<bool> open_;         // per open container: true for an object
  std::vector<std::string> keys_;  // the last member name seen at each depth
  bool in_list_ = false;
  bool compact_ = false;
  Bytes bytes_;
};

// Whether the text may name the byte list: its name written out, or a \u escape (which could
// spell it). Most messages have neither, and the parse without the collector following each step
// is cheaper: about half the time when the parser's code and tables are not in the processor's
// caches, as is usual between two messages.
bool may_name_byte_list(std::string_view json) {
  return json.find(byte_list_argument) != std::string_view::npos || json.find("\\u") != std::string_view::npos;
}

Result<Json> decode_object(std::string_view json) {
  Json message;
  try {
    message = may_name_byte_list(json) ? Json::parse(json, ByteListCollector()) : Json::parse(json);
  } catch (const Json::exception& e) {
    return fail(std::string("the host could not decode the request: ") + e.what());
  }
  if (!message.is_object()) return fail(std::string(not_from_bridge));
  return message;
}

const std::string* text_of(const Json& message, const char* key) {
  auto it = message.find(key);
  return it != message.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

Result<Envelope> decode_envelope(std::string_view json) {
  auto decoded = decode_object(json);
  if (!decoded) return fail(decoded.error());
  Json& message = decoded.value();
  const std::string* token = text_of(message, "token");
  const std::string* name = text_of(message, "name");
  if (token == nullptr || name == nullptr) return fail(std::string(not_from_bridge));
  Envelope envelope{*token, *name, Json::object()};
  if (auto in_flight = message.find("inFlight"); in_flight != message.end() && in_flight->is_number()) {
    envelope.others_in_flight = in_flight->get<double>() > 0;
  }
  if (auto bytes = message.find("bytes"); bytes != message.end() && bytes->is_array()) {
    Bytes raw;
    raw.reserve(bytes->size());
    for (const auto& b : *bytes) {
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) {
        return fail("invocation refused: raw bytes must be numbers from 0 to 255");
      }
      raw.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
    }
    envelope.payload = std::move(raw);
  } else if (auto args = message.find("args"); args != message.end()) {
    envelope.payload = std::move(*args);
  }
  return envelope;
}

Result<void> add_byte_argument(Envelope& envelope, std::string name, Bytes bytes) {
  Json* args = std::get_if<Json>(&envelope.payload);
  if (args == nullptr || !args->is_object()) return fail(std::string(not_from_bridge));
  (*args)[std::move(name)] = Json::binary(std::move(bytes));
  return {};
}

bool append_byte_text(std::string_view utf8, Bytes& bytes) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(lead);
      continue;
    }
    // U+0080 to U+00FF are written 0xC2 or 0xC3 and one continuation byte.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 == utf8.size()) return false;
    const auto next = static_cast<std::uint8_t>(utf8[++i]);
    if ((next & 0xC0) != 0x80) return false;
    bytes.push_back(static_cast<std::uint8_t>(((lead & 0x03) << 6) | (next & 0x3F)));
  }
  return true;
}

Result<OneWayMessage> decode_one_way(std::string_view json) {
  auto decoded = decode_object(json);
  if (!decoded) return fail(decoded.error());
  const Json& message = decoded.value();
  const std::string* token = text_of(message, "token");
  const std::string* handler = text_of(message, "handler");
  if (token == nullptr || handler == nullptr) return fail(std::string(not_from_bridge));
  auto body = message.find("message");
  return OneWayMessage{*token, *handler, body != message.end() ? *body : Json()};
}

}  // namespace sanvelora::shell
