/*
 * Checks access decisions at two levels. The application's own table is queried for every known
 * operation key, with callers that differ in label or page, and the resulting sets and counts are
 * compared with fixed expectations. A small table built from one capability then covers what the
 * other tests do not reach: remote origins, webview patterns and denied entries. The expected
 * counts depend on the capabilities and the catalogue, so a change to either has to be matched
 * here.
 */
#include "shell/access/access_decision.hh"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/access/operation_keys.hh"

namespace sanvelora::access {
namespace {

// A caller on one of the application's own pages, with the same label for window and webview.
shell::Caller local(std::string window) { return {window, window, "http://app.localhost/index.html", true}; }

struct Rights {
  std::set<std::string> operations;
  std::size_t entries = 0;
};

// Asks decide about each known key and gathers what is granted. It also checks the refusal text on
// the way, so each test that uses it covers that text too.
Rights rights_of(const shell::Caller& caller) {
  Rights r;
  for (const std::string& key : operation_keys()) {
    auto grant = decide(access_table(), key, caller);
    if (!grant) {
      EXPECT_EQ(grant.error(), "Command " + key + " not allowed by ACL");
      continue;
    }
    r.operations.insert(key);
    // Counts kept entries, not keys. "main" has 118 operations but 122 entries, because sql.close,
    // sql.load, sql.select and opener.open_url are each granted twice.
    r.entries += grant.value().entries.size();
  }
  return r;
}

// The keys of `a` that `b` lacks. The difference is one-sided: an empty result means `a` is a
// subset of `b`, not that the two are equal.
std::set<std::string> minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  for (const auto& k : a) {
    if (!b.count(k)) out.insert(k);
  }
  return out;
}

TEST(AccessDecision, GrantsEachWindowKindItsOperationsByLabel) {
  struct Case {
    const char* label;
    std::size_t operations;
    std::size_t entries;
  };
  // The near misses fix how labels match: the whole label counts, case and trailing space
  // included. The star in "growth-chart-*" also matches nothing at all, so "growth-chart-" is
  // admitted while "growth-chart" is not.
  const Case cases[] = {
      {"main", 118, 122},
      {"settings", 100, 103},
      {"growth-chart-17", 97, 100},
      {"growth-chart-42", 97, 100},
      {"growth-chart-", 97, 100},
      {"growth-chart", 0, 0},
      {"Growth-chart-5", 0, 0},
      {"Main", 0, 0},
      {"popup-1", 0, 0},
      {"", 0, 0},
      {"settings ", 0, 0},
      {"main-2", 0, 0},
  };
  for (const Case& c : cases) {
    Rights r = rights_of(local(c.label));
    EXPECT_EQ(r.operations.size(), c.operations) << c.label;
    EXPECT_EQ(r.entries, c.entries) << c.label;
  }
  // Equal counts could hide different keys, so two chart windows are compared by their sets as
  // well.
  EXPECT_EQ(rights_of(local("growth-chart-42")).operations, rights_of(local("growth-chart-17")).operations);
}

TEST(AccessDecision, KeepsTheMainOnlyOperationsAndDialogsWhereTheyBelong) {
  const auto main = rights_of(local("main")).operations;
  const auto settings = rights_of(local("settings")).operations;
  const auto chart = rights_of(local("growth-chart-17")).operations;

  const std::set<std::string> main_only = {"analytics.track_event",
                                           "fs.open",
                                           "fs.write",
                                           "fs.write_file",
                                           "opener.open_path",
                                           "opener.open_url",
                                           "opener.reveal_item_in_dir",
                                           "process.restart",
                                           "updater.check",
                                           "updater.download",
                                           "updater.download_and_install",
                                           "updater.install",
                                           "core.webview.create_webview_window",
                                           "core.webview.print",
                                           "core.window.create",
                                           "core.window.set_focus",
                                           "core.window.show",
                                           "core.window.unminimize"};
  const std::set<std::string> dialogs = {"dialog.message", "dialog.open", "dialog.save"};

  // Ties in with the counts above: 118 operations less these 18 leave 100 for settings, and less
  // the 3 dialogs leave 97 for a chart window.
  EXPECT_EQ(minus(main, settings), main_only);
  std::set<std::string> chart_lacks = main_only;
  chart_lacks.insert(dialogs.begin(), dialogs.end());
  EXPECT_EQ(minus(main, chart), chart_lacks);
  EXPECT_EQ(minus(settings, chart), dialogs);
  // With the differences above, these two show that neither window kind has an operation that
  // "main" lacks.
  EXPECT_TRUE(minus(settings, main).empty());
  EXPECT_TRUE(minus(chart, main).empty());
  // Chart windows may write to the database even though they get no dialogs and no file writing.
  EXPECT_TRUE(chart.count("sql.execute"));
  EXPECT_TRUE(chart.count("sql.batch"));
}

TEST(AccessDecision, RefusesEveryOperationToAPageNotServedByTheApplication) {
  for (const char* label : {"main", "settings", "growth-chart-17"}) {
    // The labels are ones the table admits, so the refusal can come only from the page not being
    // local.
    shell::Caller remote{label, label, "https://elsewhere.example/index.html", false};
    EXPECT_TRUE(rights_of(remote).operations.empty()) << label;
  }
}

TEST(AccessDecision, RefusesKeysOutsideTheTableWithTheAclText) {
  // "main" is granted every key in the table, so a refusal here means that the key itself is
  // absent. The empty key gives a text with two spaces in a row.
  for (const char* key : {"fs.read_file", "process.exit", "core.window.close", "automation.execute", "greet", ""}) {
    auto grant = decide(access_table(), key, local("main"));
    ASSERT_FALSE(grant) << key;
    EXPECT_EQ(grant.error(), std::string("Command ") + key + " not allowed by ACL");
  }
}

TEST(AccessDecision, AuthorizeCarriesTheKeptEntriesCommandScopeValues) {
  struct Case {
    const char* key;
    std::vector<Json> allowed;
  };
  // opener.open_url keeps two entries, but just one refers to a command scope, so its three values
  // appear once. The empty rows show that a service's global scope is not mixed in: "opener" and
  // "fs" both have one, yet nothing of it reaches the invocation.
  const Case cases[] = {
      {"opener.open_url", {{{"url", "file://**"}}, {{"url", "https://**"}}, {{"url", "http://**"}}}},
      {"opener.open_path", {{{"path", "**"}}}},
      {"opener.reveal_item_in_dir", {}},
      {"fs.write_file", {}},
      {"sql.select", {}},
  };
  for (const Case& c : cases) {
    shell::Invocation inv;
    inv.name = c.key;
    inv.caller = local("main");
    inv.scope_allowed = {Json{{"url", "stale"}}};  // replaced, not appended to
    ASSERT_TRUE(authorize(access_table(), inv)) << c.key;
    EXPECT_EQ(inv.scope_allowed, c.allowed) << c.key;
    EXPECT_TRUE(inv.scope_denied.empty()) << c.key;
  }

  // The same operation that "main" was granted in the loop, now refused to a settings window.
  shell::Invocation refused;
  refused.name = "fs.write_file";
  refused.caller = local("settings");
  auto r = authorize(access_table(), refused);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Command fs.write_file not allowed by ACL");
}

TEST(AccessDecision, DeniedEntriesWinAndRemoteAndWebviewPatternsMatchAsDeclared) {
  // One permission with a local and a remote origin gives two entries under "sql.load", the local
  // one first. Both carry the same window and webview patterns.
  Capability cap{"c", "", {"main"}, {"inner-*"}, true, {"https://portal.example/*"}, {{"sql/load", std::nullopt}}};
  auto built = build_access_table({cap}, permission_catalogue());
  ASSERT_TRUE(built) << built.error();
  // A table of the test's own, so that a denied entry can be added below without touching the
  // shared one.
  AccessTable table = std::move(built).value();

  struct Case {
    shell::Caller caller;
    bool allowed;
  };
  // Origin and label must both fit: the third row fails on its labels, the last on its address.
  const Case cases[] = {
      {{"main", "main", "http://app.localhost/", true}, true},
      {{"other", "inner-1", "http://app.localhost/", true}, true},  // the webview pattern suffices
      {{"other", "other", "http://app.localhost/", true}, false},
      {{"main", "main", "https://portal.example/page", false}, true},
      {{"main", "main", "https://evil.example/page", false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bool(decide(table, "sql.load", c.caller)), c.allowed)
        << c.caller.window_label << " " << c.caller.page_url;
  }

  // Copies the entry, so the same local caller is now admitted by both lists and the order of the
  // checks in decide settles the outcome.
  table.denied["sql.load"].push_back(table.allowed.at("sql.load").front());  // the local entry
  EXPECT_FALSE(decide(table, "sql.load", {"main", "main", "http://app.localhost/", true}));
  // The denied entry has a local origin and does not admit a remote page, so the remote grant
  // still stands.
  EXPECT_TRUE(decide(table, "sql.load", {"main", "main", "https://portal.example/page", false}));
}

// The form says nothing about access: "fs.read_file" passes here, though the application's table
// has no such key.
TEST(AccessDecision, OnlyDottedNamesAreServiceOperations) {
  EXPECT_TRUE(has_operation_form("sql.select"));
  EXPECT_TRUE(has_operation_form("fs.read_file"));
  EXPECT_FALSE(has_operation_form("read_file_bytes"));
  EXPECT_FALSE(has_operation_form("greet"));
}

}  // namespace
}  // namespace sanvelora::access
