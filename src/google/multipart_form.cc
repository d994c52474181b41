#include "google/multipart_form.hh"

#include "lib/base/random_hex.hh"

namespace sanvelora::google {

namespace {

std::string part_head(const FormPart& part, const std::string& boundary) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + std::string(part.name) +
         "\"\r\nContent-Type: " + std::string(part.content_type) + "\r\n\r\n";
}

}  // namespace

MultipartForm multipart_form(const std::vector<FormPart>& parts, const std::string& boundary) {
  const std::string closing = "--" + boundary + "--\r\n";
  std::vector<std::string> heads;
  std::size_t size = closing.size();
  for (const auto& part : parts) {
    heads.push_back(part_head(part, boundary));
    size += heads.back().size() + part.content.size() + 2;
  }
  // One allocation: a backup's content is copied once, into the body.
  MultipartForm form{"multipart/form-data; boundary=" + boundary, {}};
  form.body.reserve(size);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    form.body += heads[i];
    form.body += parts[i].content;
    form.body += "\r\n";
  }
  form.body += closing;
  return form;
}

std::string random_form_boundary() { return "sanvelora-" + random_hex(32); }

}  // namespace sanvelora::google
