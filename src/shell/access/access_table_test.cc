/*
 * Pins down the table built from the application's capabilities and catalogue: its keys, entry
 * counts, entry order, command scopes and global scopes. The last two tests build tables from
 * small capabilities of their own to cover the errors and the numbering of scopes. Where a test
 * names exact counts or values for the application's table, they come from the capability and
 * catalogue data and change with it.
 */
#include "shell/access/access_table.hh"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/access/operation_keys.hh"

namespace sanvelora::access {
namespace {

// The source text of an entry's window patterns, which shows the capability that an entry came
// from.
std::vector<std::string> window_patterns(const AccessEntry& e) {
  std::vector<std::string> out;
  for (const Glob& g : e.windows) out.push_back(g.pattern());
  return out;
}

TEST(AccessTable, HoldsEveryOperationKeyOnceWith325EntriesOfOneLocalWindowPatternEach) {
  const AccessTable& table = access_table();

  std::vector<std::string> keys;
  std::size_t entries = 0;
  for (const auto& [key, list] : table.allowed) {
    keys.push_back(key);
    ASSERT_FALSE(list.empty()) << key;
    // Six is the highest count: three window kinds, each granting the key at most twice.
    ASSERT_LE(list.size(), 6u) << key;
    for (const AccessEntry& e : list) {
      ++entries;
      // Each entry copies the patterns of its capability, so one pattern per entry means one
      // window pattern per capability.
      EXPECT_EQ(e.windows.size(), 1u) << key;
      EXPECT_TRUE(e.webviews.empty()) << key;
      EXPECT_TRUE(std::holds_alternative<LocalOrigin>(e.origin)) << key;
    }
  }
  EXPECT_EQ(keys.size(), 118u);
  // Also shows that operation_keys() is sorted, which the binary search in build_access_table
  // relies on.
  EXPECT_EQ(keys, operation_keys());  // the map's order is the key text's order
  // The three window kinds have 118, 100 and 97 operations, 315 together. Three SQL keys granted
  // twice in each kind add 9, and opener.open_url granted twice to "main" adds 1, which makes 325.
  EXPECT_EQ(entries, 325u);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 118u);
}

TEST(AccessTable, AppendsEntriesInCapabilityThenPermissionOrderWithoutMerging) {
  const AccessTable& table = access_table();

  // SQL close, load and select come once from the default set and once by name, per window kind.
  for (const char* key : {"sql.close", "sql.load", "sql.select"}) {
    const auto& list = table.allowed.at(key);
    ASSERT_EQ(list.size(), 6u) << key;
    std::vector<std::string> order;
    // front() relies on each entry having a window pattern.
    for (const AccessEntry& e : list) order.push_back(window_patterns(e).front());
    // The pairs stand next to each other because a capability is finished before the next one
    // starts. The order of the kinds is the order of the capabilities: main, charts, settings.
    EXPECT_EQ(order,
              (std::vector<std::string>{"main", "main", "growth-chart-*", "growth-chart-*", "settings", "settings"}))
        << key;
  }
  EXPECT_EQ(table.allowed.at("sql.execute").size(), 3u);
  // A batch writes as execute does: granted by name to each window kind, in no default set.
  EXPECT_EQ(table.allowed.at("sql.batch").size(), 3u);
  // Main and settings windows; charts have no dialogs.
  EXPECT_EQ(table.allowed.at("dialog.open").size(), 2u);
  EXPECT_EQ(table.allowed.at("core.window.title").size(), 3u);
  EXPECT_EQ(table.allowed.at("core.window.create").size(), 1u);
  EXPECT_EQ(table.allowed.at("analytics.track_event").size(), 1u);
}

TEST(AccessTable, OnlyTheOpenerEntriesWithValuesReferToCommandScopes) {
  const AccessTable& table = access_table();

  const auto& open_url = table.allowed.at("opener.open_url");
  // Both entries belong to the main window, so a decision for it keeps both and takes its values
  // from the second.
  ASSERT_EQ(open_url.size(), 2u);
  EXPECT_EQ(open_url[0].scope, std::nullopt);  // from the opener's default set
  EXPECT_EQ(open_url[1].scope, std::optional<std::uint64_t>(1));
  const auto& open_path = table.allowed.at("opener.open_path");
  ASSERT_EQ(open_path.size(), 1u);
  EXPECT_EQ(open_path[0].scope, std::optional<std::uint64_t>(2));

  std::size_t with_ref = 0;
  for (const auto& [key, list] : table.allowed) {
    for (const AccessEntry& e : list) with_ref += e.scope.has_value();
  }
  // Two entries for two scopes: here no command scope is shared between operations.
  EXPECT_EQ(with_ref, 2u);

  ASSERT_EQ(table.command_scopes.size(), 2u);
  const Scope& one = table.command_scopes.at(1);
  // Vector comparison, so the order of the values counts as well as their content.
  EXPECT_EQ(one.allowed, (std::vector<Json>{{{"url", "file://**"}}, {{"url", "https://**"}}, {{"url", "http://**"}}}));
  EXPECT_TRUE(one.denied.empty());
  const Scope& two = table.command_scopes.at(2);
  EXPECT_EQ(two.allowed, (std::vector<Json>{{{"path", "**"}}}));
  EXPECT_TRUE(two.denied.empty());
}

TEST(AccessTable, CarriesTheTwoGlobalScopesAnEmptyDeniedTableAndNoOwnCommandCheck) {
  const AccessTable& table = access_table();
  // Just two services have values on permissions that grant no operation. These are kept apart
  // from the command scopes, so "opener" appears in both places with different values.
  ASSERT_EQ(table.global_scopes.size(), 2u);
  const Scope* fs = global_scope(table, "fs");
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->allowed, (std::vector<Json>{{{"path", "$TEMP"}}, {{"path", "$TEMP/**"}}}));
  EXPECT_TRUE(fs->denied.empty());
  const Scope* opener = global_scope(table, "opener");
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(
      opener->allowed,
      (std::vector<Json>{{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}}));
  // A service without such values has no scope at all, which callers must tell apart from an empty
  // one.
  EXPECT_EQ(global_scope(table, "sql"), nullptr);
  EXPECT_TRUE(table.denied.empty());
  EXPECT_FALSE(table.check_own_commands);
}

TEST(AccessTable, BuildRefusesUnknownPermissionsUnknownOperationsAndBadPatterns) {
  // A copy, so the faulty permissions added below do not reach the shared catalogue.
  PermissionCatalogue catalogue = permission_catalogue();
  // Well-formed in itself, but its operation is not among the known keys, which shows when a
  // capability names it.
  catalogue.permissions["fs/read-files"] = Permission{"fs/read-files", {"fs.read_file"}, {}, {}};
  // Two sets that name each other. Following "loop/a" alternates between them until the depth
  // limit stops it.
  catalogue.permissions["loop/a"] = Permission{"loop/a", {}, {}, {"loop/b"}};
  catalogue.permissions["loop/b"] = Permission{"loop/b", {}, {}, {"loop/a"}};

  struct Case {
    const char* what;
    Capability cap;
    const char* error_part;
  };
  // Each row has one fault and is otherwise valid, so the error can be traced to it.
  const Case cases[] = {
      {"unknown permission",
       {"c", "", {"main"}, {}, true, {}, {{"sql/drop", std::nullopt}}},
       "unknown permission sql/drop"},
      {"unknown operation", {"c", "", {"main"}, {}, true, {}, {{"fs/read-files", std::nullopt}}}, "fs.read_file"},
      {"cyclic sets", {"c", "", {"main"}, {}, true, {}, {{"loop/a", std::nullopt}}}, "nest too deep"},
      {"empty window pattern", {"c", "", {""}, {}, true, {}, {{"sql/load", std::nullopt}}}, "window pattern"},
  };
  for (const Case& c : cases) {
    auto built = build_access_table({c.cap}, catalogue);
    ASSERT_FALSE(built) << c.what;
    // Looks for a part of the text, since the build puts the capability or permission in front of
    // the cause.
    EXPECT_NE(built.error().find(c.error_part), std::string::npos) << c.what << ": " << built.error();
  }
}

TEST(AccessTable, NumbersNewCommandScopesInOrderAndKeepsValueOnlyPermissionsGlobal) {
  // Values a capability adds to a granting permission make a fresh command scope each time.
  Scope a{{Json{{"path", "/a/**"}}}, {}};
  Scope b{{Json{{"path", "/b/**"}}}, {Json{{"path", "/b/secret"}}}};
  // The value-only permission sits between the two granting ones to show that it uses up no
  // number: `a` gets 1 and `b` gets 2.
  Capability cap{
      "c", "", {"w"}, {}, true, {}, {{"fs/write-files", a}, {"fs/temp-tree", std::nullopt}, {"fs/write-files", b}}};
  auto built = build_access_table({cap}, permission_catalogue());
  ASSERT_TRUE(built) << built.error();
  const AccessTable& t = built.value();
  ASSERT_EQ(t.command_scopes.size(), 2u);
  EXPECT_EQ(t.command_scopes.at(1).allowed, a.allowed);
  EXPECT_EQ(t.command_scopes.at(2).denied, b.denied);
  const auto& write = t.allowed.at("fs.write");
  // The same permission named twice gives two entries, each with its own scope, and decide joins
  // their values when both admit the caller.
  ASSERT_EQ(write.size(), 2u);
  EXPECT_EQ(write[0].scope, std::optional<std::uint64_t>(1));
  EXPECT_EQ(write[1].scope, std::optional<std::uint64_t>(2));
  ASSERT_NE(global_scope(t, "fs"), nullptr);
  // Both values come from "fs/temp-tree"; those of `a` and `b` went to command scopes and do not
  // widen the global one.
  EXPECT_EQ(global_scope(t, "fs")->allowed.size(), 2u);
}

}  // namespace
}  // namespace sanvelora::access
