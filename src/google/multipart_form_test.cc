/*
 * Joins the pieces into one string and compares it byte for byte with the expected body, under
 * fixed boundaries so that the text is predictable. Random boundaries are tested apart, for
 * freshness and length.
 */
#include "google/multipart_form.hh"

#include <gtest/gtest.h>

namespace sanvelora::google {
namespace {

std::string body_of(const std::vector<FormPart>& parts, const std::string& boundary) {
  // Kept in a local because the pieces are views into its framing.
  const MultipartForm form = multipart_form(parts, boundary);
  std::string body;
  for (std::string_view piece : body_pieces(form, parts)) body += piece;
  return body;
}

TEST(MultipartForm, WritesEachPartWithItsNameAndTypeAndNoFileName) {
  // The length of 11 keeps the zero byte and the x after it, which would be lost if the literal
  // were read as a C string.
  const std::string content("{\"a\":1}\r\n\0x", 11);
  const std::vector<FormPart> parts{{"metadata", "application/json", "{}"}, {"file", "application/json", content}};
  EXPECT_EQ(multipart_form(parts, "B0").content_type, "multipart/form-data; boundary=B0");
  EXPECT_EQ(body_of(parts, "B0"),
            "--B0\r\nContent-Disposition: form-data; name=\"metadata\"\r\nContent-Type: application/json\r\n\r\n{}\r\n"
            "--B0\r\nContent-Disposition: form-data; name=\"file\"\r\nContent-Type: application/json\r\n\r\n" +
                content + "\r\n--B0--\r\n");
  // The content is sent where it lies, not copied into the body.
  const MultipartForm form = multipart_form(parts, "B0");
  // Two parts give five pieces, and index 3 is the file's content; equal pointers prove that it
  // was not copied.
  EXPECT_EQ(body_pieces(form, parts)[3].data(), content.data());
  EXPECT_EQ(body_of({{"file", "application/json", ""}}, "B1"),
            "--B1\r\nContent-Disposition: form-data; name=\"file\"\r\nContent-Type: application/json\r\n\r\n\r\n"
            "--B1--\r\n");
}

TEST(MultipartForm, DrawsANewBoundaryForEachBody) {
  const std::string first = random_form_boundary();
  EXPECT_NE(first, random_form_boundary());
  EXPECT_GE(first.size(), 32u);
  EXPECT_LE(first.size(), 70u);  // the longest boundary a multipart body may have
}

}  // namespace
}  // namespace sanvelora::google
