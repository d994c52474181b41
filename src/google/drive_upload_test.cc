/*
 * Runs uploads against a loopback HTTP server that takes Google's place, with the tokens held in
 * memory. A test sets reply and the stored tokens first, then calls upload, then inspects the
 * result and the requests the server recorded. The multipart body is taken apart again by
 * parts_of, so names, types and contents can be compared one by one.
 */
#include "google/drive_upload.hh"

#include <gtest/gtest.h>

#include "google/test_token_ports.hh"
#include "online/reply_reader.hh"

namespace sanvelora::google {
namespace {

using http::testing::HttpRequest;
using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

struct Part {
  std::string head;
  std::string content;
};

// The parts of a multipart body under the boundary its content type names.
std::vector<Part> parts_of(const HttpRequest& request) {
  const std::string type = request.headers.at("content-type");
  const std::string prefix = "multipart/form-data; boundary=";
  EXPECT_EQ(type.rfind(prefix, 0), 0u) << type;
  const std::string delimiter = "--" + type.substr(prefix.size());
  std::vector<Part> parts;
  const std::string& body = request.body;
  std::size_t at = body.find(delimiter);
  EXPECT_EQ(at, 0u);
  // Here at stands on a delimiter. Two dashes right after it mark the end of the body; before
  // another part a CRLF stands there instead, which the + 2 below skips.
  while (at != std::string::npos && body.compare(at + delimiter.size(), 2, "--") != 0) {
    const std::size_t head_start = at + delimiter.size() + 2;
    const std::size_t head_end = body.find("\r\n\r\n", head_start);
    // The CRLF before a delimiter belongs to the framing, so it is part of what is searched for.
    // With an empty content, next equals head_end + 4 and the substring below has length 0.
    const std::size_t next = body.find("\r\n" + delimiter, head_end);
    if (head_end == std::string::npos || next == std::string::npos) break;
    parts.push_back({body.substr(head_start, head_end - head_start), body.substr(head_end + 4, next - head_end - 4)});
    // Steps over that CRLF so that at is on the delimiter again, as the loop condition expects.
    at = next + 2;
  }
  // The 4 covers the two closing dashes and the last CRLF, so nothing may follow them.
  EXPECT_EQ(body.substr(body.size() - delimiter.size() - 4), delimiter + "--\r\n");
  return parts;
}

class DriveUpload : public ::testing::Test {
 protected:
  // The handler reads the reply member at each request, so assigning it between uploads changes
  // the next answer.
  DriveUpload() : google_([this](const HttpRequest&) { return reply; }) {
    store_.stored = MemoryTokenStore::valid(store_.now);
  }

  Result<std::string> upload(const std::string& filename, std::string_view content) {
    return upload_drive_backup(store_.ports(google_), filename, content);
  }

  // Declared before google_, so it exists before the server can answer and is destroyed after the
  // server is.
  HttpResponse reply =
      json_reply(200, R"({"kind":"drive#file","id":"1AbC","name":"x.json","mimeType":"application/json"})");
  MemoryTokenStore store_;
  LoopbackHttpServer google_;
};

TEST_F(DriveUpload, SendsTheMetadataAndTheBytesAsOneMultipartRequest) {
  // Large enough that libcurl would otherwise announce the body and wait for a 100 Continue.
  std::string content(2u << 20, 'x');
  // A zero byte and 0xFF, which never occurs in valid UTF-8, show that the content travels as raw
  // bytes and not as text.
  content[0] = '\0';
  content[1] = '\xff';
  auto id = upload("sanvelora-backup-2026-12-16.json", content);
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(id.value(), "1AbC");

  ASSERT_EQ(google_.requests().size(), 1u);
  const HttpRequest sent = google_.requests().front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/upload/drive/v3/files?uploadType=multipart");
  EXPECT_EQ(sent.headers.at("authorization"), "Bearer ya29.stored");
  EXPECT_EQ(sent.headers.count("expect"), 0u);
  const auto parts = parts_of(sent);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].head, "Content-Disposition: form-data; name=\"metadata\"\r\nContent-Type: application/json");
  EXPECT_EQ(parts[0].content, R"({"mimeType":"application/json","name":"sanvelora-backup-2026-12-16.json"})");
  EXPECT_EQ(parts[1].head, "Content-Disposition: form-data; name=\"file\"\r\nContent-Type: application/json");
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 2 MiB.
  EXPECT_TRUE(parts[1].content == content);
}

TEST_F(DriveUpload, EveryCallIsANewCreateEvenForEmptyContent) {
  ASSERT_TRUE(upload("b.json", "").ok());
  ASSERT_TRUE(upload("b.json", "").ok());
  const auto requests = google_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The content types differ because each upload draws its own boundary, even with the same name
  // and content.
  EXPECT_NE(requests[0].headers.at("content-type"), requests[1].headers.at("content-type"));
  const auto parts = parts_of(requests[1]);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].content, "");
}

TEST(DriveMetadata, EscapesOnlyWhatJsonMust) {
  const std::pair<const char*, const char*> cases[] = {
      {"b.json", R"({"mimeType":"application/json","name":"b.json"})"},
      {"a\"b\\c.json", R"({"mimeType":"application/json","name":"a\"b\\c.json"})"},
      {"kopje-Ëë—ç.json", R"({"mimeType":"application/json","name":"kopje-Ëë—ç.json"})"},
      {"tab\there\x01", R"({"mimeType":"application/json","name":"tab\there\u0001"})"},
      {"a/b <c>", R"({"mimeType":"application/json","name":"a/b <c>"})"},
  };
  for (const auto& [name, metadata] : cases) EXPECT_EQ(drive_metadata(name), metadata);
}

TEST_F(DriveUpload, AnswersTheReplysFailuresAsTheyCame) {
  const std::string decode = std::string(online::reply_decode_failure);
  struct Case {
    HttpResponse reply;
    std::string error;  // exact, or the decode failure's prefix
  };
  // The first three fail on their status and must carry the reply text exactly, even when it is
  // empty. The other four have status 200 but no usable id: it is missing, a number, given twice,
  // or followed by stray text.
  const Case cases[] = {
      {json_reply(401, "{\n \"error\": {\n  \"code\": 401,\n  \"message\": \"Invalid Credentials\"\n }\n}\n"),
       "drive upload failed: {\n \"error\": {\n  \"code\": 401,\n  \"message\": \"Invalid Credentials\"\n }\n}\n"},
      {broken_reply(500), "drive upload failed: "},
      {json_reply(403, ""), "drive upload failed: "},
      {json_reply(200, R"({"name":"x"})"), decode},
      {json_reply(200, R"({"id":7})"), decode},
      {json_reply(200, R"({"id":"a","id":"b"})"), decode},
      {json_reply(200, R"({"id":"a"} x)"), decode},
  };
  for (const auto& c : cases) {
    reply = c.reply;
    auto got = upload("b.json", "{}");
    ASSERT_FALSE(got.ok()) << c.reply.body;
    // Only the prefix is compared here, which leaves the wording of the reader's detail free to
    // change.
    if (c.error == decode) {
      EXPECT_EQ(got.error().rfind(decode, 0), 0u) << got.error();
    } else {
      EXPECT_EQ(got.error(), c.error);
    }
  }
  // A 201 counts as success too, and whitespace after the JSON object is accepted.
  reply = json_reply(201, "{\"id\":\"z\"}\r\n\t ");
  EXPECT_EQ(upload("b.json", "{}").value(), "z");
}

TEST_F(DriveUpload, WithoutATokenNothingIsSent) {
  store_.stored.reset();
  auto none = upload("b.json", "{}");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "not_connected");

  // Tokens made for time 0 have expired by the store's clock, so the upload must refresh first,
  // and the 400 makes that refresh fail.
  store_.stored = MemoryTokenStore::valid(0);
  reply = json_reply(400, "");
  auto refused = upload("b.json", "{}");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "token refresh failed: ");
  // The count spans both uploads: the first sent nothing, and the second sent only the refresh.
  ASSERT_EQ(google_.requests().size(), 1u);
  EXPECT_EQ(google_.requests().front().target, "/token");
}

}  // namespace
}  // namespace sanvelora::google
