/*
 * Turns a connection text such as "sqlite:app.db#sync" into a target, either in memory or a named
 * file, and joins a file target to the data folder. Names are checked while parsing; the join
 * checks nothing itself.
 */
#include "services/sql/connection_target.hh"

#include <string>

namespace sanvelora::sql {

namespace {

constexpr std::string_view scheme = "sqlite:";
constexpr std::string_view memory_name = ":memory:";

bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('/') != std::string_view::npos) return false;
  // Refuses two dots anywhere, so "a..b" fails too.
  if (name.find("..") != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  return true;
}

bool plain_word(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

}  // namespace

Result<ConnectionTarget> parse_connection_text(std::string_view db) {
  if (db.substr(0, scheme.size()) != scheme) {
    return fail("unsupported database \"" + std::string(db) + "\": expected sqlite:NAME");
  }
  std::string_view name = db.substr(scheme.size());
  // The part after the first "#" is checked but not kept: "sqlite:app.db#sync" and "sqlite:app.db"
  // give the same target. An empty label, or one with a second "#", is refused.
  if (const auto mark = name.find('#'); mark != std::string_view::npos) {
    if (!plain_word(name.substr(mark + 1))) {
      return fail("invalid connection name \"" + std::string(name.substr(mark + 1)) +
                  "\": lowercase letters, digits and dashes are expected");
    }
    name = name.substr(0, mark);
  }
  // An in-memory target carries an empty file name.
  if (name == memory_name) return ConnectionTarget{true, {}};
  if (!plain_file_name(name)) {
    return fail("invalid database name \"" + std::string(name) +
                "\": a plain file name in the application data folder is expected");
  }
  return ConnectionTarget{false, std::string(name)};
}

std::filesystem::path target_path(const ConnectionTarget& target, const std::filesystem::path& data_dir) {
  return data_dir / target.file_name;
}

}  // namespace sanvelora::sql
