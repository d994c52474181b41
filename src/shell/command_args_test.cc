/*
 * Checks what the argument readers accept and how they word their refusals. Invocations are built
 * in memory, through call or directly when the payload is raw bytes, and handed straight to a
 * reader; no command runs. Full messages are compared where the text is fixed, and only the prefix
 * where the reason varies. byte_argument is measured against byte_list, so a difference in their
 * errors shows up here.
 */
#include "shell/command_args.hh"

#include <gtest/gtest.h>

namespace sanvelora::shell {
namespace {

using shell::Bytes;
using shell::Invocation;
using shell::Json;

Invocation call(const char* name, Json payload) { return Invocation{name, std::move(payload)}; }

TEST(CommandArgs, TextTakesOnlyStrings) {
  EXPECT_EQ(args::text(call("greet", {{"name", "Ana"}}), "name").value(), "Ana");
  EXPECT_EQ(args::text(call("greet", {{"name", ""}}), "name").value(), "");

  struct Case {
    Json payload;
    std::string error;
  };
  // No key at all, a null and a wrong type each read differently, and "Name" does not match "name"
  // because keys are case-sensitive.
  const Case cases[] = {
      {Json::object(), "invalid args `name` for command `greet`: command greet missing required key name"},
      {{{"name", 5}}, "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string"},
      {{{"name", nullptr}}, "invalid args `name` for command `greet`: invalid type: null, expected a string"},
      {{{"name", true}}, "invalid args `name` for command `greet`: invalid type: boolean `true`, expected a string"},
      {{{"name", Json::array()}}, "invalid args `name` for command `greet`: invalid type: sequence, expected a string"},
      {{{"Name", "Ana"}}, "invalid args `name` for command `greet`: command greet missing required key name"},
  };
  for (const auto& c : cases) {
    auto r = args::text(call("greet", c.payload), "name");
    ASSERT_FALSE(r.ok()) << c.payload.dump();
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(CommandArgs, RawBytesCarryNoNamedArguments) {
  // Raw bytes are not read as JSON, so even an optional argument fails instead of counting as
  // absent.
  Invocation inv{"greet", Bytes{1, 2, 3}};
  auto r = args::text(inv, "name");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind("invalid args `name` for command `greet`: ", 0), 0u);
  EXPECT_NE(r.error().find("raw bytes"), std::string::npos);
  EXPECT_FALSE(args::optional_text(inv, "phone").ok());
}

TEST(CommandArgs, OptionalTextIsAbsentWhenNullOrMissing) {
  auto inv = call("send_message", {{"contactName", nullptr}, {"phone", "044"}});
  EXPECT_FALSE(args::optional_text(inv, "contactName").value().has_value());
  EXPECT_FALSE(args::optional_text(inv, "missing").value().has_value());
  EXPECT_EQ(args::optional_text(inv, "phone").value(), std::optional<std::string>("044"));
  // Optional covers absence only; a number in place of text is still an error.
  EXPECT_FALSE(args::optional_text(call("send_message", {{"phone", 44}}), "phone").ok());
}

TEST(CommandArgs, NumbersAcceptIntegersAsFloatingPoint) {
  EXPECT_DOUBLE_EQ(args::number(call("google_reverse_geocode", {{"lat", 42}}), "lat").value(), 42.0);
  EXPECT_DOUBLE_EQ(args::number(call("google_reverse_geocode", {{"lat", -0.5}}), "lat").value(), -0.5);
  auto r = args::number(call("google_reverse_geocode", {{"lat", "42.6"}}), "lat");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            "invalid args `lat` for command `google_reverse_geocode`: invalid type: string \"42.6\", expected f64");
}

TEST(CommandArgs, ByteListsHoldOnlyIntegersFrom0To255) {
  EXPECT_EQ(args::byte_list(call("google_upload_drive_backup", {{"jsonBytes", {0, 7, 255}}}), "jsonBytes").value(),
            (std::vector<std::uint8_t>{0, 7, 255}));
  EXPECT_TRUE(
      args::byte_list(call("google_upload_drive_backup", {{"jsonBytes", Json::array()}}), "jsonBytes").value().empty());
  // Braces around one value make a one-element array, so each case is a list with a single wrong
  // item: above the range, below it, a fraction, a string and a null.
  for (Json bad : {Json{256}, Json{-1}, Json{1.5}, Json{"7"}, Json{nullptr}}) {
    auto r = args::byte_list(call("google_upload_drive_backup", {{"jsonBytes", bad}}), "jsonBytes");
    EXPECT_FALSE(r.ok()) << bad.dump();
    if (!r.ok()) {
      EXPECT_EQ(r.error().rfind("invalid args `jsonBytes` for command `google_upload_drive_backup`: ", 0), 0u);
    }
  }
  // Here the argument itself is text and no list, so it fails before any item is looked at.
  EXPECT_FALSE(args::byte_list(call("google_upload_drive_backup", {{"jsonBytes", "abc"}}), "jsonBytes").ok());
  // The compact form the envelope gives a list of bytes.
  EXPECT_EQ(
      args::byte_list(call("google_upload_drive_backup", {{"jsonBytes", Json::binary({0, 34, 255})}}), "jsonBytes")
          .value(),
      (std::vector<std::uint8_t>{0, 34, 255}));
  // To a text reader the compact form is described as a sequence, just as a plain list is, so the
  // wording does not show which form came in.
  EXPECT_EQ(
      args::text(call("google_upload_drive_backup", {{"jsonBytes", Json::binary({1})}}), "jsonBytes").error(),
      "invalid args `jsonBytes` for command `google_upload_drive_backup`: invalid type: sequence, expected a string");
}

TEST(CommandArgs, AByteArgumentViewsTheCompactBytesAndDecodesAListAsByteListDoes) {
  // Named and kept, since the view points into its payload; a temporary would be gone before the
  // comparison.
  const auto compact = call("google_upload_drive_backup", {{"jsonBytes", Json::binary({0, 34, 255})}});
  auto viewed = args::byte_argument(compact, "jsonBytes");
  ASSERT_TRUE(viewed.ok()) << viewed.error();
  const auto& held = std::get<Json>(compact.payload).at("jsonBytes").get_binary();
  EXPECT_EQ(viewed.value().bytes().data(), held.data());  // no copy of the invocation's bytes
  EXPECT_EQ(viewed.value().bytes().size(), 3u);

  // A temporary invocation is enough here, as the list is decoded into the result itself.
  auto decoded = args::byte_argument(call("google_upload_drive_backup", {{"jsonBytes", {0, 7, 255}}}), "jsonBytes");
  ASSERT_TRUE(decoded.ok());
  const auto bytes = decoded.value().bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 7, 255}));
  // One failure comes from an item and one from the argument's own type; both must read exactly as
  // byte_list words them.
  for (Json bad : {Json{0, 256}, Json("abc")}) {
    const auto inv = call("google_upload_drive_backup", {{"jsonBytes", bad}});
    EXPECT_EQ(args::byte_argument(inv, "jsonBytes").error(), args::byte_list(inv, "jsonBytes").error()) << bad.dump();
  }
  EXPECT_EQ(args::byte_argument(call("google_upload_drive_backup", Json::object()), "jsonBytes").error(),
            args::byte_list(call("google_upload_drive_backup", Json::object()), "jsonBytes").error());
}

}  // namespace
}  // namespace sanvelora::shell
