#pragma once
// A multipart/form-data body: each part with its name and content type and no file name, under
// a boundary drawn at random for each body. The body is kept as the framing between the parts'
// contents, so that a large content is sent where it lies instead of being copied into a body.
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
  // framing[i] goes before the content of part i; the last one closes the body.
  std::vector<std::string> framing;
};

// `boundary` must not occur in any part's content; random_form_boundary() makes that as good as
// certain.
MultipartForm multipart_form(const std::vector<FormPart>& parts, const std::string& boundary);

// The body in order: the framing with the parts' contents between, as views of both.
std::vector<std::string_view> body_pieces(const MultipartForm& form, const std::vector<FormPart>& parts);

std::string random_form_boundary();

}  // namespace sanvelora::google
