/*
 * Feeds literal messages to the decoders and compares the resulting payload, flag or error text,
 * so a reworded error breaks these tests just as a changed rule does. Decoding picks one
 * alternative of the payload variant, JSON arguments or raw bytes, and the later checks depend on
 * which one it was. Bytes posted beside the text are added to an envelope that was decoded first,
 * and must end up in the same form as a byte list inside the text. The tests share no state.
 */
#include "shell/envelope.hh"

#include <utility>

#include <gtest/gtest.h>

namespace sanvelora::shell {
namespace {

TEST(Envelope, TakesTheNameAndTheArgumentsOrTheRawBytes) {
  auto named = decode_envelope(R"({"token":"t","name":"sql.select","args":{"db":"sqlite:patients.db"}})");
  ASSERT_TRUE(named.ok()) << named.error();
  EXPECT_EQ(named.value().token, "t");
  EXPECT_EQ(named.value().name, "sql.select");
  EXPECT_EQ(std::get<Json>(named.value().payload), (Json{{"db", "sqlite:patients.db"}}));

  // With neither args nor bytes the payload is an empty object, not null, so a command without
  // arguments still finds an object to look its members up in.
  auto bare = decode_envelope(R"({"token":"t","name":"is_windows"})");
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(std::get<Json>(bare.value().payload), Json::object());

  // A bytes member selects the other alternative of the variant; std::get throws when the payload
  // holds the wrong one, which fails the test.
  auto raw = decode_envelope(R"({"token":"t","name":"x","bytes":[0,1,255]})");
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(std::get<Bytes>(raw.value().payload), (Bytes{0, 1, 255}));
}

TEST(Envelope, TellsWhetherThePageHadOtherCallsUnanswered) {
  // Only a number above zero sets the flag. A count of the wrong type ("3") or below zero (-2)
  // reads as false and does not refuse the message, and the flag is read for raw bytes as well as
  // for arguments.
  const std::pair<const char*, bool> cases[] = {
      {R"({"token":"t","name":"greet"})", false},
      {R"({"token":"t","name":"greet","inFlight":0})", false},
      {R"({"token":"t","name":"greet","inFlight":1})", true},
      {R"({"token":"t","name":"greet","inFlight":31})", true},
      {R"({"token":"t","name":"greet","inFlight":"3"})", false},
      {R"({"token":"t","name":"greet","inFlight":-2})", false},
      {R"({"token":"t","name":"x","bytes":[1],"inFlight":2})", true},
  };
  for (const auto& [text, others] : cases) {
    auto decoded = decode_envelope(text);
    ASSERT_TRUE(decoded.ok()) << text;
    EXPECT_EQ(decoded.value().others_in_flight, others) << text;
  }
}

TEST(Envelope, RefusesWhatTheBridgeDidNotSendAndSaysWhenTheTextCannotBeDecoded) {
  // The last two texts are valid JSON but not objects, so they get the same refusal as a missing
  // or non-string token, not the error for text that cannot be decoded.
  for (const char* text : {R"({"name":"greet"})", R"({"token":"t"})", R"({"token":1,"name":"greet"})", "[1]", "null"}) {
    auto refused = decode_envelope(text);
    ASSERT_FALSE(refused.ok()) << text;
    EXPECT_EQ(refused.error(), not_from_bridge) << text;
  }
  // 256 and -1 lie just outside either end of the range. Raw bytes have no array form to fall back
  // to, as the jsonBytes argument has, so one bad element refuses the whole message.
  EXPECT_EQ(decode_envelope(R"({"token":"t","name":"x","bytes":[256]})").error(),
            "invocation refused: raw bytes must be numbers from 0 to 255");
  EXPECT_EQ(decode_envelope(R"({"token":"t","name":"x","bytes":[-1]})").error(),
            "invocation refused: raw bytes must be numbers from 0 to 255");

  // Half of an emoji, as JSON.stringify writes a lone surrogate.
  auto lone = decode_envelope(R"({"token":"t","name":"sql.execute","args":{"values":["\ud83d"]}})");
  ASSERT_FALSE(lone.ok());
  // Only the prefix and the word "surrogate" are checked, because the rest of the reason is the
  // JSON parser's own wording.
  EXPECT_TRUE(lone.error().starts_with("the host could not decode the request: ")) << lone.error();
  EXPECT_NE(lone.error().find("surrogate"), std::string::npos) << lone.error();
}

TEST(Envelope, KeepsTheByteListArgumentAsBytesAndAnyOtherListAsItCame) {
  auto upload = decode_envelope(
      R"({"token":"t","name":"google_upload_drive_backup","args":{"filename":"b.json","jsonBytes":[123,0,255,34]}})");
  ASSERT_TRUE(upload.ok()) << upload.error();
  const Json& args = std::get<Json>(upload.value().payload);
  // Must hold before get_binary is called, which throws on a value of another type.
  ASSERT_TRUE(args.at("jsonBytes").is_binary());
  // get_binary returns the library's container, which derives from the byte vector and adds a
  // subtype; the cast compares the bytes alone.
  EXPECT_EQ(static_cast<const Bytes&>(args.at("jsonBytes").get_binary()), (Bytes{123, 0, 255, 34}));
  EXPECT_EQ(args.at("filename"), "b.json");
  auto empty = decode_envelope(R"({"token":"t","name":"u","args":{"jsonBytes":[]}})");
  // An empty list has no element that is not a byte, so it becomes an empty binary value and not
  // an empty array.
  EXPECT_TRUE(std::get<Json>(empty.value().payload).at("jsonBytes").is_binary());
  // The member's name written with escaped characters is the same name.
  auto escaped = decode_envelope(R"({"token":"t","name":"u","args":{"json\u0042ytes":[1,2],"n\u00e9":"\u00e9"}})");
  ASSERT_TRUE(escaped.ok()) << escaped.error();
  const Json& escaped_args = std::get<Json>(escaped.value().payload);
  ASSERT_TRUE(escaped_args.at("jsonBytes").is_binary());
  EXPECT_EQ(static_cast<const Bytes&>(escaped_args.at("jsonBytes").get_binary()), (Bytes{1, 2}));
  // Here the escapes stand in an ordinary literal, so the compiler turns them into é, matching
  // what the parser made of the message.
  EXPECT_EQ(escaped_args.at("n\u00e9"), "\u00e9");

  // Anything but a list of bytes directly under the arguments is parsed as usual, element for element.
  const char* unchanged[] = {
      R"({"token":"t","name":"u","args":{"jsonBytes":[1,2,256,3,"x",[4],{"a":[5]}]}})",
      R"({"token":"t","name":"u","args":{"jsonBytes":[7,-1]}})",
      R"({"token":"t","name":"u","args":{"jsonBytes":[1.5,2]}})",
      R"({"token":"t","name":"u","args":{"jsonBytes":[[1,2],3]}})",
      R"({"token":"t","name":"u","args":{"jsonBytes":"abc"}})",
      R"({"token":"t","name":"u","args":{"other":{"jsonBytes":[1,2]},"values":[1,2]}})",
      R"({"token":"t","name":"u","args":[{"jsonBytes":[1]}],"jsonBytes":[1]})",
      R"({"token":"t","name":"u","jsonBytes":[1],"args":{"list":[[1],{"jsonBytes":[2]}]}})",
  };
  for (const char* text : unchanged) {
    auto decoded = decode_envelope(text);
    ASSERT_TRUE(decoded.ok()) << text;
    // A binary value never equals an array, so a list compacted by mistake fails here. In the
    // first text 1 and 2 are valid bytes before 256 spoils the list, and they must still be there
    // in the array.
    EXPECT_EQ(std::get<Json>(decoded.value().payload), Json::parse(text).at("args")) << text;
  }
}

TEST(Envelope, ReadsOneWayMessages) {
  auto post = decode_one_way(R"({"token":"t","handler":"console","message":{"level":"log"}})");
  ASSERT_TRUE(post.ok());
  EXPECT_EQ(post.value().handler, "console");
  EXPECT_EQ(post.value().message, (Json{{"level", "log"}}));
  // The handler alone is not enough: a one-way message without a token is refused just as an
  // invocation is.
  EXPECT_EQ(decode_one_way(R"({"handler":"console"})").error(), not_from_bridge);
}

TEST(Envelope, TakesBytesPostedBesideTheTextAsTheCompactByteValue) {
  auto upload = decode_envelope(R"({"token":"t","name":"google_upload_drive_backup","args":{"filename":"b.json"}})");
  ASSERT_TRUE(upload.ok());
  // Both calls change the same envelope in place and must leave the filename that came in the text
  // untouched.
  ASSERT_TRUE(add_byte_argument(upload.value(), "jsonBytes", Bytes{123, 0, 255}).ok());
  ASSERT_TRUE(add_byte_argument(upload.value(), "empty", Bytes{}).ok());
  const Json& args = std::get<Json>(upload.value().payload);
  EXPECT_EQ(args.at("filename"), "b.json");
  // The value a list of bytes in the text becomes, so that its reader cannot tell the two apart.
  EXPECT_EQ(
      args.at("jsonBytes"),
      std::get<Json>(decode_envelope(R"({"token":"t","name":"u","args":{"jsonBytes":[123,0,255]}})").value().payload)
          .at("jsonBytes"));
  EXPECT_TRUE(args.at("empty").is_binary());
  EXPECT_TRUE(args.at("empty").get_binary().empty());

  // Only arguments that are an object take a member.
  for (const char* text : {R"({"token":"t","name":"x","bytes":[1]})", R"({"token":"t","name":"x","args":[1]})",
                           R"({"token":"t","name":"x","args":"a"})"}) {
    auto other = decode_envelope(text);
    // Decoding accepts all three payloads; it is the adding that refuses them, since raw bytes, an
    // array and a string have no named members.
    ASSERT_TRUE(other.ok()) << text;
    auto added = add_byte_argument(other.value(), "jsonBytes", Bytes{1});
    ASSERT_FALSE(added.ok()) << text;
    EXPECT_EQ(added.error(), not_from_bridge);
  }
}

TEST(Envelope, ReadsATextOfOneCharacterPerByte) {
  // One text with the result and the bytes expected from it. On failure the bytes converted before
  // the bad character stay, so "a" followed by U+0100 leaves just 'a'.
  struct Case {
    // A std::string and not a char pointer, so that the text with a zero byte in it keeps its full
    // length of 3.
    std::string utf8;
    bool ok;
    Bytes bytes;
  };
  const Case cases[] = {
      {"", true, {}},
      {std::string("{\0\x7f", 3), true, {0x7B, 0x00, 0x7F}},
      {"\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF", true, {0x80, 0xBF, 0xC0, 0xFF}},  // U+0080, U+00BF, U+00C0, U+00FF
      {"a\xC4\x80", false, {'a'}},                                           // U+0100 is no byte
      {"\xE2\x82\xAC", false, {}},                                           // nor is €
      {"\xC3", false, {}},                                                   // cut short
      {"\xC3(", false, {}},                                                  // no continuation byte
      {"\x80", false, {}},                                                   // a lone continuation byte
  };
  for (const auto& c : cases) {
    // Fresh for each case, because the function appends and would otherwise carry bytes over from
    // the case before.
    Bytes bytes;
    EXPECT_EQ(append_byte_text(c.utf8, bytes), c.ok) << testing::PrintToString(c.utf8);
    EXPECT_EQ(bytes, c.bytes) << testing::PrintToString(c.utf8);
  }
  // Starts with one byte to show that existing content is kept. C3 AB carries the bits 00011 and
  // 101011, which together make 0xEB.
  Bytes appended{1};
  ASSERT_TRUE(append_byte_text("\xC3\xAB", appended));
  EXPECT_EQ(appended, (Bytes{1, 0xEB}));
}

}  // namespace
}  // namespace sanvelora::shell
