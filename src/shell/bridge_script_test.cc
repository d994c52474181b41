#include "shell/bridge_script.hh"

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

}  // namespace
}  // namespace sanvelora::shell
