/*
 * Checks the timeouts that a client sends and writes a session's timeouts back as JSON.
 * apply_timeouts walks the object's members and passes each known one to read_duration, which
 * accepts or refuses the number. It works on its own copy of the base, so a refused object changes
 * nothing for the caller.
 */
#include "services/webdriver/timeouts.hh"

namespace sanvelora::webdriver {

namespace {

// 9007199254740991, the largest integer up to which a double represents each whole number exactly.
constexpr std::int64_t max_safe_integer = (std::int64_t{1} << 53) - 1;

Result<std::optional<std::int64_t>, Failure> read_duration(const nlohmann::json& value, const char* key,
                                                           bool nullable) {
  if (value.is_null() && nullable) return std::optional<std::int64_t>{};
  bool whole = value.is_number_integer();
  if (value.is_number_float()) {
    // 1000.0 is an integer in JSON's sense.
    const double d = value.get<double>();
    // 1.5 becomes 1 and then 1.0, which differs, so it is refused; 1000.0 survives the round trip.
    whole = d == static_cast<double>(static_cast<std::int64_t>(d));
  }
  if (!whole) {
    return failure(code::invalid_argument,
                   std::string("the timeout `") + key + "` must be a whole number of milliseconds");
  }
  // Comparing as double is exact enough here: 2^53 is itself a double and lies above the limit.
  const double d = value.get<double>();
  if (d < 0 || d > static_cast<double>(max_safe_integer)) {
    return failure(code::invalid_argument, std::string("the timeout `") + key + "` must be from 0 to 2^53 - 1");
  }
  return std::optional<std::int64_t>{value.is_number_float() ? static_cast<std::int64_t>(d)
                                                             : value.get<std::int64_t>()};
}

}  // namespace

Result<Timeouts, Failure> apply_timeouts(const nlohmann::json& object, Timeouts base) {
  if (!object.is_object()) return failure(code::invalid_argument, "the timeouts must be a JSON object");
  for (const auto& [key, value] : object.items()) {
    const bool script = key == "script";
    if (!script && key != "pageLoad" && key != "implicit") continue;
    // Passing `script` as `nullable` means that the other two never get an empty optional, which
    // the dereferences below rely on.
    auto d = read_duration(value, key.c_str(), script);
    if (!d) return d.error();
    if (script)
      base.script = d.value();
    else if (key == "pageLoad")
      base.page_load = *d.value();
    else
      base.implicit = *d.value();
  }
  return base;
}

nlohmann::json timeouts_json(const Timeouts& timeouts) {
  return {{"script", timeouts.script ? nlohmann::json(*timeouts.script) : nlohmann::json(nullptr)},
          {"pageLoad", timeouts.page_load},
          {"implicit", timeouts.implicit}};
}

}  // namespace sanvelora::webdriver
