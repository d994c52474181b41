/*
 * Feeds manifests built in code to offer_from_manifest and checks the three outcomes: an offer, a
 * success without an offer, and a failure with its exact message. The cases start from one valid
 * manifest, changed as each test needs, and no network is involved.
 */
#include "services/updater/manifest.hh"

#include <gtest/gtest.h>

#include "services/updater/testing/minisign_tool.hh"

namespace sanvelora::updater {
namespace {

using nlohmann::json;

// The second platform has its own url and signature, so picking the wrong package would show in
// the results.
json manifest(const std::string& version) {
  return {{"version", version},
          {"notes", "Faster start-up"},
          {"pub_date", "2025-06-01T12:00:00Z"},
          {"platforms",
           {{"linux-x86_64", {{"signature", testing::base64("signature file text\n")}, {"url", "https://u/p"}}},
            {"windows-x86_64", {{"signature", testing::base64("other")}, {"url", "https://u/w"}}}}}};
}

TEST(UpdateManifest, ANewerVersionIsOfferedWithItsPackage) {
  json m = manifest("1.14.0");
  auto offer = offer_from_manifest(m.dump(), "1.13.0");
  ASSERT_TRUE(offer.ok()) << offer.error();
  ASSERT_TRUE(offer.value().has_value());
  const UpdateOffer& o = *offer.value();
  EXPECT_EQ(o.current_version, "1.13.0");
  EXPECT_EQ(o.version, "1.14.0");
  EXPECT_EQ(o.date, "2025-06-01T12:00:00Z");
  EXPECT_EQ(o.body, "Faster start-up");
  EXPECT_EQ(o.package_url, "https://u/p");
  // The manifest carries this text in base64; the offer holds it decoded.
  EXPECT_EQ(o.signature, "signature file text\n");
  // raw is compared as parsed JSON, so member order and spacing in the text do not matter.
  EXPECT_EQ(o.raw, m);
}

TEST(UpdateManifest, OnlyAStrictlyNewerVersionIsAnUpdate) {
  struct Case {
    const char* published;
    const char* running;
    bool offered;
  };
  // Covers the order of semantic versions: numbers compare as numbers, so 1.9.0 is below 1.13.0
  // although it sorts after it as text; a pre-release such as 1.13.0-rc.2 is below 1.13.0; and
  // build metadata such as +rebuild does not make a version newer.
  for (const Case& c :
       {Case{"1.14.0", "1.13.0", true}, Case{"1.13.1", "1.13.0", true}, Case{"2.0.0", "1.13.0", true},
        Case{"1.13.0", "1.13.0", false}, Case{"1.12.9", "1.13.0", false}, Case{"1.13.0-rc.2", "1.13.0", false},
        Case{"1.13.0", "1.13.0-rc.2", true}, Case{"1.13.0+rebuild", "1.13.0", false}, Case{"1.9.0", "1.13.0", false}}) {
    auto offer = offer_from_manifest(manifest(c.published).dump(), c.running);
    // Having nothing to offer must still be a success, so this holds for the false cases as well.
    ASSERT_TRUE(offer.ok()) << c.published << ": " << offer.error();
    EXPECT_EQ(offer.value().has_value(), c.offered) << c.published << " over " << c.running;
  }
}

TEST(UpdateManifest, DateAndNotesMayBeAbsent) {
  json m = manifest("1.14.0");
  m.erase("notes");
  // One member is removed and the other set to null, so both ways of being absent are covered.
  m["pub_date"] = nullptr;
  auto offer = offer_from_manifest(m.dump(), "1.13.0");
  ASSERT_TRUE(offer.ok() && offer.value());
  EXPECT_FALSE(offer.value()->date);
  EXPECT_FALSE(offer.value()->body);
}

TEST(UpdateManifest, BrokenManifestsFailWithTheReason) {
  // Applies one change to an otherwise valid manifest, so the expected error can only come from
  // that change.
  auto with = [](auto change) {
    json m = manifest("1.14.0");
    change(m);
    return m.dump();
  };
  struct Case {
    std::string text;
    std::string error;
  };
  // The first text is no JSON at all and the second is valid JSON of the wrong kind; both give the
  // same message. The later cases follow the order of the checks: version, platform, url,
  // signature. "%%%" is a string, so it passes the presence check and fails only in the decoding.
  for (const Case& c : {
           Case{"<html>not found</html>", "the update manifest is not a JSON object"},
           Case{"[1,2]", "the update manifest is not a JSON object"},
           Case{with([](json& m) { m.erase("version"); }), "the update manifest has no version"},
           Case{with([](json& m) { m["version"] = "soon"; }),
                "the update manifest's version is not a semantic version: \"soon\""},
           Case{with([](json& m) { m.erase("platforms"); }), "the update manifest has no package for linux-x86_64"},
           Case{with([](json& m) { m["platforms"].erase("linux-x86_64"); }),
                "the update manifest has no package for linux-x86_64"},
           Case{with([](json& m) { m["platforms"]["linux-x86_64"].erase("url"); }),
                "the update manifest's linux-x86_64 package has no url"},
           Case{with([](json& m) { m["platforms"]["linux-x86_64"].erase("signature"); }),
                "the update manifest's linux-x86_64 package has no signature"},
           Case{with([](json& m) { m["platforms"]["linux-x86_64"]["signature"] = "%%%"; }),
                "the update manifest's linux-x86_64 signature is not valid base64"},
       }) {
    auto offer = offer_from_manifest(c.text, "1.13.0");
    ASSERT_FALSE(offer.ok()) << c.text;
    EXPECT_EQ(offer.error(), c.error);
  }
}

TEST(UpdateManifest, AnOlderManifestWithoutOurPlatformIsSimplyNoUpdate) {
  // No package is needed when nothing is offered.
  json m = manifest("1.12.0");
  // With a newer version this same manifest would fail for want of a package; 1.12.0 is below
  // 1.13.0, so the lookup is not reached.
  m["platforms"].erase("linux-x86_64");
  auto offer = offer_from_manifest(m.dump(), "1.13.0");
  ASSERT_TRUE(offer.ok()) << offer.error();
  // The outer result is ok and the optional inside it is empty.
  EXPECT_FALSE(offer.value());
}

}  // namespace
}  // namespace sanvelora::updater
