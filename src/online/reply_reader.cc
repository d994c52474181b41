#include "online/reply_reader.hh"

#include <cstddef>
#include <cstdint>

#include "shell/command_args.hh"

namespace sanvelora::online::reply {

namespace {

// Records nest at most five containers deep (a geocoding reply's `lat` sits in the reply object →
// results → element → geometry → location). Contents below this depth are never read, so they are
// not kept; this also keeps a hostile, deeply nested body from costing a deep recursion when the
// tree is freed.
constexpr std::size_t kept_depth = 16;

// "line L column C" of a byte offset, both counted from 1.
std::string position_text(std::string_view body, std::size_t offset) {
  if (offset > body.size()) offset = body.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (body[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + " column " + std::to_string(offset - line_start + 1);
}

// Builds the tree from nlohmann's SAX events. `open` holds the containers being filled; a null entry
// is a container whose contents are dropped.
class TreeBuilder {
 public:
  using Json = shell::Json;

  bool null() { return scalar(Json(nullptr)); }
  bool boolean(bool v) { return scalar(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return scalar(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return scalar(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return scalar(Json(v)); }
  bool string(Json::string_t& v) { return scalar(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return false; }  // never produced by the JSON text parser

  bool start_object(std::size_t) { return open_container(Value::Kind::Object); }
  bool key(Json::string_t& name) {
    pending_key_ = std::move(name);
    return true;
  }
  bool end_object() { return close_container(); }
  bool start_array(std::size_t) { return open_container(Value::Kind::Array); }
  bool end_array() { return close_container(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    error_position_ = position;
    error_text_ = ex.what();
    return false;
  }

  bool root_complete() const { return root_complete_; }
  Value& root() { return root_; }
  std::size_t error_position() const { return error_position_; }
  const std::string& error_text() const { return error_text_; }

 private:
  // Where a new value goes: the root, a new element or member of the innermost kept container, or
  // nowhere when that container's contents are dropped.
  Value* place_new_value() {
    if (open_.empty()) return &root_;
    Value* parent = open_.back();
    if (parent == nullptr) return nullptr;
    if (parent->kind == Value::Kind::Array) return &parent->items.emplace_back();
    return &parent->members.emplace_back(std::move(pending_key_), Value{}).second;
  }

  bool scalar(Json v) {
    if (Value* slot = place_new_value()) slot->scalar = std::move(v);
    if (open_.empty()) root_complete_ = true;
    return true;
  }

  bool open_container(Value::Kind kind) {
    Value* slot = place_new_value();
    if (slot != nullptr) slot->kind = kind;
    open_.push_back(open_.size() < kept_depth ? slot : nullptr);
    return true;
  }

  bool close_container() {
    open_.pop_back();
    if (open_.empty()) root_complete_ = true;
    return true;
  }

  Value root_;
  std::vector<Value*> open_;
  std::string pending_key_;
  bool root_complete_ = false;
  std::size_t error_position_ = 0;
  std::string error_text_;
};

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string syntax_error_text(const std::string& what) {
  const auto tag_end = what.find("] ");
  return tag_end == std::string::npos ? what : what.substr(tag_end + 2);
}

}  // namespace

Result<Value> read_body(std::string_view body) {
  // nlohmann skips a leading byte-order mark; a reply body is plain JSON, which has none.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") return fail("expected value at " + position_text(body, 0));

  TreeBuilder builder;
  const auto* first = reinterpret_cast<const std::uint8_t*>(body.data());
  const bool read = shell::Json::sax_parse(first, first + body.size(), &builder, shell::Json::input_format_t::json,
                                           /*strict=*/true, /*ignore_comments=*/false);
  if (read) {
    // nlohmann's lexer takes a NUL byte for the end of the input, so a value followed by NUL and
    // anything at all would otherwise read. JSON has no raw NUL anywhere, and one before the end of
    // the value would have cut it short, so a NUL here stands after the value.
    const auto nul = body.find('\0');
    if (nul != std::string_view::npos) return fail("trailing characters at " + position_text(body, nul));
    return std::move(builder.root());
  }
  if (builder.root_complete()) {
    // The value itself was whole; what failed is the token after it. The position counts the bytes
    // read, so the last byte read is the one before it.
    const std::size_t at = builder.error_position() > 0 ? builder.error_position() - 1 : 0;
    return fail("trailing characters at " + position_text(body, at));
  }
  return fail(syntax_error_text(builder.error_text()));
}

std::string describe(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Array: return "sequence";
    case Value::Kind::Object: return "map";
    case Value::Kind::Scalar: break;
  }
  return shell::args::describe(value.scalar);
}

Result<std::string> read_text(const Value& value) {
  if (value.kind != Value::Kind::Scalar || !value.scalar.is_string()) {
    return fail("invalid type: " + describe(value) + ", expected a string");
  }
  return value.scalar.get<std::string>();
}

Result<std::optional<std::string>> read_optional_text(const Value& value) {
  if (value.kind == Value::Kind::Scalar && value.scalar.is_null()) return std::optional<std::string>{};
  auto text = read_text(value);
  if (!text) return Error{text.error()};
  return std::optional<std::string>(std::move(text).value());
}

Result<std::uint64_t> read_u64(const Value& value) {
  // The parser keeps an unsigned integer only for digits without a sign, fraction or exponent.
  if (value.kind == Value::Kind::Scalar && value.scalar.is_number_unsigned()) {
    return value.scalar.get<std::uint64_t>();
  }
  if (value.kind == Value::Kind::Scalar && value.scalar.is_number_integer()) {
    return fail("invalid value: " + describe(value) + ", expected u64");
  }
  return fail("invalid type: " + describe(value) + ", expected u64");
}

Result<double> read_number(const Value& value) {
  if (value.kind != Value::Kind::Scalar || !value.scalar.is_number()) {
    return fail("invalid type: " + describe(value) + ", expected f64");
  }
  return value.scalar.get<double>();
}

Result<void> read_record(const Value& value, std::string_view record_name, const std::vector<Member>& members) {
  if (value.kind != Value::Kind::Object) {
    return fail("invalid type: " + describe(value) + ", expected struct " + std::string(record_name));
  }
  std::vector<bool> seen(members.size(), false);
  for (const auto& [name, member_value] : value.members) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name != name) continue;
      if (seen[i]) return fail("duplicate field `" + name + "`");
      seen[i] = true;
      auto read = members[i].read(member_value);
      if (!read) return read;
      break;
    }
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].required && !seen[i]) return fail("missing field `" + std::string(members[i].name) + "`");
  }
  return {};
}

}  // namespace sanvelora::online::reply
