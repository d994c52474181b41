#include "google/multipart_form.hh"

#include <gtest/gtest.h>

namespace sanvelora::google {
namespace {

TEST(MultipartForm, WritesEachPartWithItsNameAndTypeAndNoFileName) {
  const std::string content("{\"a\":1}\r\n\0x", 11);
  const MultipartForm form =
      multipart_form({{"metadata", "application/json", "{}"}, {"file", "application/json", content}}, "B0");
  EXPECT_EQ(form.content_type, "multipart/form-data; boundary=B0");
  EXPECT_EQ(form.body,
            "--B0\r\nContent-Disposition: form-data; name=\"metadata\"\r\nContent-Type: application/json\r\n\r\n{}\r\n"
            "--B0\r\nContent-Disposition: form-data; name=\"file\"\r\nContent-Type: application/json\r\n\r\n" +
                content + "\r\n--B0--\r\n");
  EXPECT_EQ(multipart_form({{"file", "application/json", ""}}, "B1").body,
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
