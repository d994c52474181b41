#pragma once
// The addresses and registration values of the online services, compiled in by the build (CMake
// options SANVELORA_GOOGLE_* and SANVELORA_BACKEND_*, see src/online/CMakeLists.txt). The program
// links the library of the real values; the loopback build points everything at 127.0.0.1.
#include <chrono>
#include <string>

namespace sanvelora::online {

struct OnlineSettings {
  std::string google_client_id;
  std::string google_client_secret;  // sent only in the bodies of the two token requests
  std::string google_authorization_endpoint;
  std::string google_token_endpoint;
  std::string google_userinfo_endpoint;
  std::string google_api_base;
  std::string google_permissions_page;
  std::string backend_base;
  std::string backend_key;
  // How long a sign-in waits for the browser's redirect.
  std::chrono::seconds redirect_wait{300};
  // The most one request may take, connecting included (an upload gets more, see online_http.hh).
  std::chrono::milliseconds request_deadline{30'000};
};

const OnlineSettings& online_settings();

}  // namespace sanvelora::online
