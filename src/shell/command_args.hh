#pragma once
// Taking a command's named arguments from its payload. Every failure reads
// "invalid args `<key>` for command `<command>`: <reason>", and the first failing argument ends the
// invocation before the command runs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"
#include "shell/invocation.hh"

namespace sanvelora::shell::args {

Result<std::string> text(const shell::Invocation& inv, std::string_view key);
// Null or a missing member means absent.
Result<std::optional<std::string>> optional_text(const shell::Invocation& inv, std::string_view key);
// Any JSON number, integers included, read as a 64-bit floating-point value.
Result<double> number(const shell::Invocation& inv, std::string_view key);
// A JSON array of integers from 0 to 255 (or the binary value the envelope makes of one).
Result<std::vector<std::uint8_t>> byte_list(const shell::Invocation& inv, std::string_view key);

// A byte argument read as byte_list reads it, without copying the binary value the envelope made:
// that is viewed where the invocation holds it, which must outlive this. A list of numbers is
// decoded into `decoded`.
struct ByteArgument {
  const std::vector<std::uint8_t>* compact = nullptr;
  std::vector<std::uint8_t> decoded;
  std::span<const std::uint8_t> bytes() const { return compact ? *compact : decoded; }
};
Result<ByteArgument> byte_argument(const shell::Invocation& inv, std::string_view key);

// The decoder's description of a JSON value, as used in type-mismatch reasons
// ("integer `5`", "string \"x\"", "null", "map", "sequence", …).
std::string describe(const shell::Json& value);

}  // namespace sanvelora::shell::args
