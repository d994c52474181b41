#include "services/webdriver/navigation_target.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

TEST(NavigationTarget, OpensTheApplicationsOwnPages) {
  struct Case {
    const char* url;
    const char* target;
  };
  const Case cases[] = {
      {"sanvelora://localhost/index.html?view=settings", "sanvelora://localhost/index.html?view=settings"},
      {"sanvelora://localhost/", "sanvelora://localhost/"},
      {"sanvelora://localhost/index.html#top", "sanvelora://localhost/index.html#top"},
  };
  for (const auto& c : cases) {
    auto t = navigation_target(c.url);
    ASSERT_TRUE(t) << c.url << ": " << t.error().message;
    EXPECT_EQ(t.value(), c.target);
  }
}

TEST(NavigationTarget, RefusesEveryOtherAddressAndRelativeOnes) {
  const char* refused[] = {
      "index.html?view=settings",
      "/index.html",
      "?view=growth-chart",
      "#top",
      "",
      "https://example.com/",
      "http://127.0.0.1:4445/status",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "data:text/html,<p>x</p>",
      "about:blank",
      "sanvelora://localhostevil/",
      "sanvelora://localhost.evil.example/",
      "sanvelora://localhost:8080/",
      "sanvelora://other/index.html",
      "SANVELORA://LOCALHOST/",
      "//evil.example/index.html",
      "sanvelora://localhost\\@evil.example/",
      "index.html\nHost: x",
  };
  for (const char* url : refused) {
    auto t = navigation_target(url);
    ASSERT_FALSE(t) << url << " was let through as " << t.value();
    EXPECT_EQ(t.error().code, code::invalid_argument);
  }
}

TEST(NavigationTarget, OnlyAChangeOfFragmentStaysInTheDocument) {
  EXPECT_TRUE(same_document("sanvelora://localhost/index.html", "sanvelora://localhost/index.html#a"));
  EXPECT_TRUE(same_document("sanvelora://localhost/index.html#a", "sanvelora://localhost/index.html#b"));
  EXPECT_FALSE(same_document("sanvelora://localhost/index.html#a", "sanvelora://localhost/index.html"));
  EXPECT_FALSE(same_document("sanvelora://localhost/a", "sanvelora://localhost/b#x"));
}

}  // namespace
}  // namespace sanvelora::webdriver
