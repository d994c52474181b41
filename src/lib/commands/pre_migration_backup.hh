#pragma once
// The copy of "patients.db" taken once per application version, before the interface opens the
// database under that version and upgrades its schema in place; the five newest copies are kept.
//
// Everything lives in the application data directory (paths::app_data_dir()):
//   patients.db                          the database, only read here
//   last_migrated_version.txt            the version the last copy was made for, its bytes only
//   pre_migration_backups/               the copies, "patients-" version "-" UNIX seconds ".db"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::commands {

// The command `backup_database_before_migration`. Answers the full path of the new copy, or nullopt
// when there is no database yet or a copy was already made for this version.
//
// The version text names a file, so it may hold only ASCII letters and digits, ".", "+" and "-", and
// must not be empty; anything else is refused before any file is touched. The copy is a consistent
// snapshot taken through SQLite (see snapshot_database), mode 0600, in a folder created 0700. Its
// last-write time is the moment it was made, so copies sort in the order they were taken — the
// order of the database's states they hold — and the fresh copy is always among the newest.
// The copy and the marker are on the disk for good before the answer: each synced, and its folder
// synced after it was renamed into place, so that a power cut cannot take a copy that was answered
// or leave a marker half written.
// Each call that finds the database first removes the temporary files of copies cut short by the
// end of their process (a kill, a power loss), copy due or not, so that they neither stay for good
// nor are taken for copies; one whose copy is still being made is locked and stays.
// When the marker cannot be written the copies folder is still pruned, so that a marker that keeps
// failing cannot make copies pile up on every start; the answer is then the marker's error.
// Errors are one line: "unknown path" when the data directory cannot be determined, otherwise the
// system's or SQLite's description.
Result<std::optional<std::string>> backup_database_before_migration(std::string_view app_version);

// Deletes the oldest complete copies in `folder` by last-write time until five remain. Only regular
// files named as copies count ("patients-" version "-" seconds ".db"); anything else there (the
// temporary file of a copy being made, a folder, a file of another name) is neither counted nor
// deleted. `keep` is never deleted: it counts as the newest copy whatever its time. Listing and
// deletion failures are ignored.
void prune_pre_migration_backups(const std::filesystem::path& folder, const std::filesystem::path& keep);

}  // namespace sanvelora::commands
