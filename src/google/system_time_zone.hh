#pragma once
// The computer's time zone as an identifier of the IANA time-zone database ("Europe/Tirane"):
// the TZ variable when it names a zone of the installed database, else the zone that the
// /etc/localtime link points at, else "UTC".
#include <optional>
#include <string>
#include <string_view>

namespace sanvelora::google {

std::string system_time_zone();

// The rule above on given inputs: `tz` is TZ's value (nothing when unset), `localtime_target` the
// target of the localtime link (nothing when it is not a link), `zone_exists` whether the database
// holds a zone of that name.
std::string time_zone_from(std::optional<std::string_view> tz, std::optional<std::string_view> localtime_target,
                           bool (*zone_exists)(const std::string& name));

}  // namespace sanvelora::google
