/*
 * Builds the text around the parts of a multipart body and interleaves it with their contents. For
 * n parts there are n + 1 framing strings and 2n + 1 pieces, so body_pieces needs the same parts
 * that the form was made from. The pieces are views and last only as long as the form and the
 * contents.
 */
#include "google/multipart_form.hh"

#include "base/random_hex.hh"

namespace sanvelora::google {

namespace {

std::string part_head(const FormPart& part, const std::string& boundary) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + std::string(part.name) +
         "\"\r\nContent-Type: " + std::string(part.content_type) + "\r\n\r\n";
}

}  // namespace

MultipartForm multipart_form(const std::vector<FormPart>& parts, const std::string& boundary) {
  MultipartForm form{"multipart/form-data; boundary=" + boundary, {}};
  std::string before;
  for (const auto& part : parts) {
    // The CRLF before a delimiter ends the previous content, so the first part has none.
    form.framing.push_back(before + part_head(part, boundary));
    before = "\r\n";
  }
  form.framing.push_back(before + "--" + boundary + "--\r\n");
  return form;
}

std::vector<std::string_view> body_pieces(const MultipartForm& form, const std::vector<FormPart>& parts) {
  std::vector<std::string_view> pieces;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    pieces.push_back(form.framing[i]);
    pieces.push_back(parts[i].content);
  }
  pieces.push_back(form.framing.back());
  return pieces;
}

std::string random_form_boundary() { return "sanvelora-" + random_hex(32); }

}  // namespace sanvelora::google
