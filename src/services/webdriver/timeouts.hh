#pragma once
// A session's timeouts: how long a script may run (none when null), how long a navigation may take
// and how long finding an element keeps trying.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "services/webdriver/failure.hh"

namespace sanvelora::webdriver {

struct Timeouts {
  std::optional<std::int64_t> script = 30'000;  // milliseconds; nullopt: no limit
  std::int64_t page_load = 300'000;
  std::int64_t implicit = 0;
};

// Applies the members of a timeouts object ("script", "pageLoad", "implicit") to `base`. Each must
// be an integer from 0 to 2^53 - 1; only "script" may be null. Other members are ignored.
Result<Timeouts, Failure> apply_timeouts(const nlohmann::json& object, Timeouts base);

nlohmann::json timeouts_json(const Timeouts& timeouts);

}  // namespace sanvelora::webdriver
