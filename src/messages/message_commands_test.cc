/*
 * Exercises sending and loading over real HTTP, against a loopback server and against a port where
 * nothing listens. The fixture's server answers from the fixture's own fields, so a test first
 * sets the status, content type or body and then makes the call. The checks cover both sides: the
 * requests the server recorded and the result or error text the caller gets.
 */
#include "messages/message_commands.hh"

#include <gtest/gtest.h>

#include "base/http/testing/loopback_http_server.hh"

namespace sanvelora::messages {
namespace {

using http::testing::HttpRequest;
using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

// The message function on 127.0.0.1, answering what the test sets.
class MessageCommands : public ::testing::Test {
 protected:
  // The handler captures `this` and reads the fields anew for each request, which is what lets one
  // server serve a whole table of cases.
  MessageCommands()
      : backend_([this](const HttpRequest&) {
          HttpResponse r;
          r.status = status;
          r.content_type = content_type;
          r.body = body;
          // Announces 100 bytes while the body is shorter, so the client meets a reply that ends
          // too early.
          if (broken) {
            r.send_content_length = false;
            r.headers = {"Content-Length: 100"};
          }
          return r;
        }) {
    settings_.backend_base = backend_.url("");
    settings_.backend_key = "sb_publishable_test-key_0123456789abcdefghijkl";
  }

  // These fields must stay declared above `backend_`: members are built in declaration order and
  // destroyed in reverse, so the handler finds them alive for as long as the server exists.
  int status = 200;
  std::string content_type = "application/json";
  std::string body = R"({"messages":[]})";
  bool broken = false;
  LoopbackHttpServer backend_;
  online::OnlineSettings settings_;
};

TEST_F(MessageCommands, PostsTheBodyToTheMessageFunctionWithTheKeyAndNoAuthorization) {
  ASSERT_TRUE(send_support_message(settings_, {"d-1", std::nullopt, "069", "Hi"}).ok());
  ASSERT_TRUE(load_messages_thread(settings_, "d-1").ok());
  const auto requests = backend_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both calls go to the same target with the same headers; only the `action` in the body tells
  // them apart.
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/functions/v1/sanvelora-message");
    EXPECT_EQ(request.headers.at("apikey"), settings_.backend_key);
    // Header names are looked up in lower case here, although the request spells this one
    // "Content-Type".
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(request.headers.count("authorization"), 0u);
  }
  // The absent contact name leaves no member behind, while the phone "069" is written between the
  // device and the body.
  EXPECT_EQ(requests[0].body, R"({"action":"send","app":"sanvelora","device_id":"d-1","phone":"069","body":"Hi"})");
  EXPECT_EQ(requests[1].body, R"({"action":"list","app":"sanvelora","device_id":"d-1"})");
}

TEST_F(MessageCommands, StatusesOutside2xxFailWithThePrefixAndTheBodyText) {
  struct Case {
    int status;
    const char* body;
    bool broken;
    const char* send_error;  // "" for success
    const char* load_error;
  };
  // 299 and 300 sit on either side of the upper end of success. The 201 and 204 rows split the two
  // calls: sending ignores the body and succeeds, loading has to decode it and fails. In the 503
  // row the body is cut short, so nothing follows the prefix in the error.
  const Case cases[] = {
      {201, "not json", false, "", "could not decode the reply body: "},
      {204, "", false, "", "could not decode the reply body: "},
      {299, R"({"messages":[]})", false, "", ""},
      {400, "bad\nrequest", false, "failed to send message: bad\nrequest", "failed to load messages: bad\nrequest"},
      {500, "x", false, "failed to send message: x", "failed to load messages: x"},
      {503, "cut", true, "failed to send message: ", "failed to load messages: "},
      {300, "moved", false, "failed to send message: moved", "failed to load messages: moved"},
  };
  for (const auto& c : cases) {
    status = c.status;
    body = c.body;
    broken = c.broken;
    auto sent = send_support_message(settings_, {"d", std::nullopt, std::nullopt, "b"});
    EXPECT_EQ(sent.ok() ? "" : sent.error(), c.send_error) << c.status;
    auto loaded = load_messages_thread(settings_, "d");
    const std::string load_error = loaded.ok() ? "" : loaded.error();
    // For decode failures only the beginning is compared, since a reason follows it; every other
    // expectation must match exactly, with "" standing for success.
    if (std::string(c.load_error).rfind("could not", 0) == 0) {
      EXPECT_EQ(load_error.rfind(c.load_error, 0), 0u) << c.status << ": " << load_error;
    } else {
      EXPECT_EQ(load_error, c.load_error) << c.status;
    }
  }
}

// Byte E9 is é in ISO-8859-1 and must arrive in the error as its UTF-8 form, C3 A9.
TEST_F(MessageCommands, TheBodyOfAFailureIsDecodedByItsCharset) {
  status = 500;
  content_type = "text/plain; charset=ISO-8859-1";
  body = "caf\xE9";
  EXPECT_EQ(send_support_message(settings_, {"d", std::nullopt, std::nullopt, "b"}).error(),
            "failed to send message: caf\xC3\xA9");
}

TEST(MessageCommandsOffline, AnUnreachableBackendFailsWithTheClientsTextWithoutAPrefix) {
  online::OnlineSettings settings;
  // A port that nothing listens on makes the connection itself fail, so there is no status to
  // judge.
  settings.backend_base = "http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port());
  settings.backend_key = "k";
  const std::string send_error = send_support_message(settings, {"d", std::nullopt, std::nullopt, "b"}).error();
  const std::string load_error = load_messages_thread(settings, "d").error();
  EXPECT_NE(send_error.find("127.0.0.1"), std::string::npos) << send_error;
  EXPECT_NE(load_error.find("127.0.0.1"), std::string::npos) << load_error;
  // rfind with position 0 matches only at the very start, so npos means the text does not begin
  // with the prefix.
  EXPECT_EQ(send_error.rfind(send_failed, 0), std::string::npos) << send_error;
  EXPECT_EQ(load_error.rfind(load_failed, 0), std::string::npos) << load_error;
}

}  // namespace
}  // namespace sanvelora::messages
