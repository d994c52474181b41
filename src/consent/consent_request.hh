#pragma once
// The consent record posted once per acceptance: all five members always written, in this order,
// an absent value as null, and no `action` member.
#include <optional>
#include <string>

namespace sanvelora::consent {

struct ConsentRequest {
  std::string device_id;
  std::optional<std::string> clinic_name;
  std::optional<std::string> email;
  std::optional<std::string> phone;
};

// {"app":"sanvelora","device_id":…,"clinic_name":…|null,"email":…|null,"phone":…|null}
std::string consent_request_json(const ConsentRequest& request);

}  // namespace sanvelora::consent
