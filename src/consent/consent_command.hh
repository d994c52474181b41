#pragma once
// `submit_consent`: posts the consent record to the maker's consent function under the backend
// call convention of messages/backend_call.hh. The values are passed on as given (no trimming; an
// empty text stays an empty text).
#include <string_view>

#include "base/result.hh"
#include "consent/consent_request.hh"
#include "online/online_settings.hh"
#include "shell/invocation.hh"

namespace sanvelora::consent {

inline constexpr std::string_view consent_function = "/functions/v1/sanvelora-consent";
inline constexpr std::string_view consent_failed = "consent submission failed: ";

// Success never reads the reply body.
Result<void> submit_consent_record(const online::OnlineSettings& settings, const ConsentRequest& request);

// Arguments `deviceId`, then `clinicName`, `email` and `phone` (optional, null meaning absent);
// null on success.
shell::Reply submit_consent(const shell::Invocation& inv);

}  // namespace sanvelora::consent
