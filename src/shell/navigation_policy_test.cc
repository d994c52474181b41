/*
 * Checks the two navigation decisions as plain function calls, without a webview. One test runs a
 * table of addresses through decide_navigation, varying the new-window and gesture flags; the
 * other asks may_be_top_level about similar addresses, for an ordinary window and for a pop-up.
 */
#include "shell/navigation_policy.hh"

#include <gtest/gtest.h>

namespace sanvelora::shell {
namespace {

TEST(NavigationPolicy, KeepsWindowsOnTheApplicationAndHandsUserLinksToTheDefaultProgram) {
  using V = NavigationVerdict;
  struct Case {
    const char* uri;
    bool new_window;
    bool gesture;
    V verdict;
  };
  // Near-identical rows show which rule decides: "localhostevil" fails because the character after
  // the origin must be "/", and the bare origin because nothing follows it. The blob address
  // passes for a frame but not as a new window, and the https link goes to the default program
  // only with a gesture.
  const Case cases[] = {
      {"sanvelora://localhost/index.html?view=settings", false, false, V::Allow},
      {"sanvelora://localhost/index.html", true, false, V::Allow},
      {"sanvelora://localhostevil/index.html", false, false, V::Refuse},
      {"sanvelora://localhost", false, false, V::Refuse},
      {"about:blank", false, false, V::Allow},
      {"about:srcdoc", false, false, V::Allow},
      {"blob:sanvelora://localhost/5f0c", false, false, V::Allow},
      {"data:application/pdf;base64,JVBERi0=", false, false, V::Allow},
      {"webkit-pdfjs-viewer://pdfjs/web/viewer.html", false, false, V::Allow},
      {"blob:sanvelora://localhost/5f0c", true, false, V::Refuse},
      {"about:config", false, false, V::Refuse},
      {"https://example.com/", false, true, V::OpenOutside},
      {"http://example.com/", true, true, V::OpenOutside},
      {"mailto:clinic@example.com", false, true, V::OpenOutside},
      {"tel:+38344000000", false, true, V::OpenOutside},
      {"https://example.com/", false, false, V::Refuse},
      {"file:///etc/passwd", false, true, V::Refuse},
      {"ftp://example.com/", false, true, V::Refuse},
      {"javascript:alert(1)", false, true, V::Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_navigation(c.uri, c.new_window, c.gesture), c.verdict) << c.uri;
  }
}

TEST(NavigationPolicy, OnlyTheApplicationsPagesAreTopLevelAndABlankPageOnlyInAPopUp) {
  EXPECT_TRUE(may_be_top_level("sanvelora://localhost/index.html", false));
  EXPECT_TRUE(may_be_top_level("sanvelora://localhost/index.html", true));
  EXPECT_TRUE(may_be_top_level("about:blank", true));
  for (const char* uri : {"about:blank", "about:srcdoc", "blob:sanvelora://localhost/5f0c", "data:text/html,<p>x</p>",
                          "https://example.com/"}) {
    EXPECT_FALSE(may_be_top_level(uri, false)) << uri;
  }
  // Of the addresses a page makes itself, being a pop-up admits about:blank alone.
  EXPECT_FALSE(may_be_top_level("blob:sanvelora://localhost/5f0c", true));
  EXPECT_FALSE(may_be_top_level("data:text/html,<p>x</p>", true));
}

}  // namespace
}  // namespace sanvelora::shell
