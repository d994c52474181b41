#include "shell/envelope.hh"

namespace sanvelora::shell {

namespace {

Result<Json> decode_object(std::string_view json) {
  Json message;
  try {
    message = Json::parse(json);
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
  const Json& message = decoded.value();
  const std::string* token = text_of(message, "token");
  const std::string* name = text_of(message, "name");
  if (token == nullptr || name == nullptr) return fail(std::string(not_from_bridge));
  Envelope envelope{*token, *name, Json::object()};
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
    envelope.payload = *args;
  }
  return envelope;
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
