#include "shell/bridge_script.hh"

#include "shell/parked_answers.hh"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace sanvelora::shell {

extern const std::string_view bridge_script_text;

namespace {

TEST(BridgeScript, TheCompiledInTextIsTheScriptFileUpToTheEndOfItsLastLine) {
  std::ifstream in(SANVELORA_BRIDGE_SCRIPT_FILE, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << SANVELORA_BRIDGE_SCRIPT_FILE;
  std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(file.ends_with('\n')) << "the script file's last line has no line end";
  file.pop_back();

  EXPECT_EQ(bridge_script_text.size(), file.size());
  EXPECT_TRUE(bridge_script_text == file) << "the compiled-in text differs from the file";
  // The text is also a C string, as the generated source promises.
  EXPECT_EQ(bridge_script_text.data()[bridge_script_text.size()], '\0');
}

// A marker left in the script would name a handler or a request the host does not know: the
// answer to a cancelled call, for one, would then never be let go.
TEST(BridgeScript, EveryMarkerIsReplacedWhereverItStands) {
  const std::string script = bridge_script();
  EXPECT_EQ(script.find("'@"), std::string::npos) << "a marker is left in the script";

  const std::string piece = "name: '" + std::string(parked_piece_request) + "'";
  std::size_t uses = 0;
  for (auto at = script.find(piece); at != std::string::npos; at = script.find(piece, at + 1)) ++uses;
  EXPECT_EQ(uses, 2u) << "a piece is both asked for and dropped under the piece request";
}

}  // namespace
}  // namespace sanvelora::shell
