#pragma once
// A multipart/form-data body: each part with its name and content type and no file name, under
// a boundary drawn at random for each body.
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora::google {

struct FormPart {
  std::string_view name;
  std::string_view content_type;
  std::string_view content;
};

struct MultipartForm {
  std::string content_type;  // "multipart/form-data; boundary=…"
  std::string body;
};

// `boundary` must not occur in any part's content; random_form_boundary() makes that as good as
// certain.
MultipartForm multipart_form(const std::vector<FormPart>& parts, const std::string& boundary);

std::string random_form_boundary();

}  // namespace sanvelora::google
