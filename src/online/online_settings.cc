/*
 * Gives the program one shared set of settings, filled from macros that the build defines. The
 * check up front stops compilation when one of them is missing; online_settings() then builds the
 * object at its first call and returns the same const object afterwards.
 */
#include "online/online_settings.hh"

#if !defined(SANVELORA_GOOGLE_CLIENT_ID) || !defined(SANVELORA_GOOGLE_CLIENT_SECRET) ||               \
    !defined(SANVELORA_GOOGLE_AUTHORIZATION_ENDPOINT) || !defined(SANVELORA_GOOGLE_TOKEN_ENDPOINT) || \
    !defined(SANVELORA_GOOGLE_USERINFO_ENDPOINT) || !defined(SANVELORA_GOOGLE_API_BASE) ||            \
    !defined(SANVELORA_GOOGLE_PERMISSIONS_PAGE) || !defined(SANVELORA_BACKEND_BASE) ||                \
    !defined(SANVELORA_BACKEND_KEY) || !defined(SANVELORA_GOOGLE_REDIRECT_WAIT_SECONDS) ||            \
    !defined(SANVELORA_REQUEST_DEADLINE_SECONDS)
#error "the online settings must come from the build (sanvelora_online_settings_library)"
#endif

namespace sanvelora::online {

const OnlineSettings& online_settings() {
  // Values go to the members of OnlineSettings by position, so a member added or moved there needs
  // the same change here; two swapped strings would still compile.
  static const OnlineSettings settings{
      SANVELORA_GOOGLE_CLIENT_ID,
      SANVELORA_GOOGLE_CLIENT_SECRET,
      SANVELORA_GOOGLE_AUTHORIZATION_ENDPOINT,
      SANVELORA_GOOGLE_TOKEN_ENDPOINT,
      SANVELORA_GOOGLE_USERINFO_ENDPOINT,
      SANVELORA_GOOGLE_API_BASE,
      SANVELORA_GOOGLE_PERMISSIONS_PAGE,
      SANVELORA_BACKEND_BASE,
      SANVELORA_BACKEND_KEY,
      std::chrono::seconds(SANVELORA_GOOGLE_REDIRECT_WAIT_SECONDS),
      std::chrono::seconds(SANVELORA_REQUEST_DEADLINE_SECONDS),
  };
  return settings;
}

}  // namespace sanvelora::online
