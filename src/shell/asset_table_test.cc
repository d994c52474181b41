/*
 * Checks path lookup against a small table built in memory with the real Brotli encoder. The
 * fixture compresses a few texts, adds one truncated stream and sorts the entries; the tests then
 * go through serve_asset, with its fallbacks, and get_asset, which has none.
 */
#include "shell/asset_table.hh"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sanvelora::shell {
namespace {

std::vector<std::uint8_t> pack(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  // Goes in as the buffer's capacity and comes back as the compressed length, to which the buffer
  // is then cut.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class Assets : public ::testing::Test {
 protected:
  Assets() {
    for (const auto& [key, text] : files_) streams_.push_back(pack(text));
    // Half of a valid stream, so decoding runs out of input before the end.
    broken_ = streams_.back();
    broken_.resize(broken_.size() / 2);
    for (std::size_t i = 0; i < files_.size(); ++i) {
      // Entries only point into files_ and streams_, so neither may change while a table is in
      // use.
      entries_.push_back({files_[i].first, streams_[i].data(), streams_[i].size()});
    }
    entries_.push_back({"/broken.js", broken_.data(), broken_.size()});
    // "/broken.js" was appended last but belongs between "/assets/index.css" and
    // "/docs/index.html"; the binary search needs it there.
    std::sort(entries_.begin(), entries_.end(), [](const AssetEntry& a, const AssetEntry& b) { return a.key < b.key; });
  }
  // Sorted by key, as the generator writes them.
  std::vector<std::pair<std::string, std::string>> files_ = {
      {"/assets/ManageSection.js", std::string(5904, 'm')},
      {"/assets/index.css", "body{}"},
      {"/docs/index.html", "<p>docs</p>"},
      {"/icon.svg", "<svg/>"},
      {"/index.html", "<!doctype html><div id=root></div>"},
      {"/print.html", "<p>print</p>"},
  };
  std::vector<std::vector<std::uint8_t>> streams_;
  std::vector<std::uint8_t> broken_;
  std::vector<AssetEntry> entries_;
  // A view of entries_, valid only as long as the fixture.
  AssetTable table() const { return AssetTable{entries_}; }
};

TEST_F(Assets, ServesByPathWithTheFallbacksAndContentTypes) {
  struct Case {
    const char* request;
    const char* key;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "/index.html", "text/html"},
      {"/index.html?view=growth-chart&patientId=7", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/patients/12", "/index.html", "text/html"},
      {"/INDEX.HTML", "/index.html", "text/html"},
      {"/print", "/print.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/assets/ManageSection.js", "/assets/ManageSection.js", "text/javascript"},
      {"/assets/index.css", "/assets/index.css", "text/css"},
      {"/icon.svg", "/icon.svg", "image/svg+xml"},
      {"/broken.js", "/index.html", "text/html"},
  };
  const auto t = table();
  for (const auto& c : cases) {
    auto served = serve_asset(t, c.request);
    // Stops the test here, since the lines below dereference the result.
    ASSERT_TRUE(served) << c.request;
    EXPECT_EQ(served->key, c.key) << c.request;
    EXPECT_EQ(served->content_type, c.type) << c.request;
  }
  // Longer than the decoder's 4096-byte chunk, so the output has to be joined from more than one
  // step.
  EXPECT_EQ(serve_asset(t, "/assets/ManageSection.js")->bytes.size(), 5904u);
  EXPECT_EQ(text_of(serve_asset(t, "/?x=1")->bytes), "<!doctype html><div id=root></div>");
}

TEST_F(Assets, ExactLookupDecompressesAndTreatsABrokenStreamAsMissing) {
  const auto t = table();
  EXPECT_EQ(text_of(*get_asset(t, "/icon.svg")), "<svg/>");
  // Exact lookup neither folds case nor adds the leading slash that serve_asset would supply.
  EXPECT_FALSE(get_asset(t, "/Icon.svg"));
  EXPECT_FALSE(get_asset(t, "icon.svg"));
  EXPECT_FALSE(get_asset(t, "/broken.js"));
  // With no entries, even the final "/index.html" candidate fails.
  EXPECT_FALSE(serve_asset(AssetTable{}, "/index.html"));
}

}  // namespace
}  // namespace sanvelora::shell
