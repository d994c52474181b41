#pragma once
// What a connection text names: "sqlite:NAME" is the file NAME in the application data directory,
// "sqlite::memory:" a private in-memory database. Pages choose the text, so NAME must be a plain
// file name: a path could reach any file the user can write. "sqlite:NAME#WORD" (a word of
// lowercase letters, digits and dashes) names the same file: a window's connections are told apart
// by their text, so this is a further connection of the window to it, whose transactions are its
// own (the backup export reads its snapshot on one while the window writes on).
#include <filesystem>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::sql {

struct ConnectionTarget {
  bool in_memory = false;
  std::string file_name;  // empty for in-memory databases
};

Result<ConnectionTarget> parse_connection_text(std::string_view db);

// The file a target opens: `data_dir` / file_name.
std::filesystem::path target_path(const ConnectionTarget& target, const std::filesystem::path& data_dir);

}  // namespace sanvelora::sql
