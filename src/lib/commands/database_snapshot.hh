#pragma once
// A consistent copy of a live SQLite database. The application's database runs in WAL mode and its
// connections stay open, so committed rows may still sit only in the "-wal" file beside it: a plain
// file copy would miss them. The snapshot reads through SQLite instead, seeing every committed row.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::commands {

// Copies the database at `source` into a new file at `target` with SQLite's online backup, through
// a short-lived read-only connection of its own (other connections to the source may be open in this
// or another process). The copy is built in a temporary file beside `target` created with mode 0600
// and renamed onto `target` when complete, so an existing file there is replaced only by a whole copy
// and a failure leaves nothing behind. The copy is synced before the rename and its folder after it,
// so that the copy answered is on the disk under its name; a folder that cannot be synced fails the
// snapshot, the copy in place. The copy's last-write time is the time it was made.
// Errors carry SQLite's or the system's description.
//
// The temporary file is named after the target: its name, ".part-" and six letters or digits. The
// snapshot holds an exclusive lock (flock) on it while the copy is made; a process that ends in the
// middle (killed, or the computer losing power) cannot remove it, and leaves it behind unlocked.
Result<void> snapshot_database(const std::filesystem::path& source, const std::filesystem::path& target);

// The file name of the copy that a snapshot's temporary file was to become ("x.db" for
// "x.db.part-Ab12Cd"); nullopt for a name of any other form.
std::optional<std::string> partial_snapshot_target(std::string_view file_name);

// Removes a snapshot's temporary file that was left behind (left_behind.hh): one whose snapshot is
// still being made, in this process or another, holds its lock and stays, and so does anything but
// a regular file of this account. Answers whether the file was removed.
bool remove_abandoned_partial(const std::filesystem::path& partial);

}  // namespace sanvelora::commands
