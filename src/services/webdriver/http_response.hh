#pragma once
// An HTTP answer of the automation server and its wire form.
#include <string>

namespace sanvelora::webdriver {

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/json; charset=utf-8";
  std::string body;
};

// Status line, Content-Type, Content-Length, Cache-Control and Connection, then the body.
std::string serialize_response(const HttpResponse& response, bool keep_alive);

}  // namespace sanvelora::webdriver
