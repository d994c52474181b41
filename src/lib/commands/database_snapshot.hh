#pragma once
// A consistent copy of a live SQLite database. The application's database runs in WAL mode and its
// connections stay open, so committed rows may still sit only in the "-wal" file beside it: a plain
// file copy would miss them. The snapshot reads through SQLite instead, seeing every committed row.
#include <filesystem>

#include "lib/base/result.hh"

namespace sanvelora::commands {

// Copies the database at `source` into a new file at `target` with SQLite's online backup, through
// a short-lived read-only connection of its own (other connections to the source may be open in this
// or another process). The copy is built in a temporary file beside `target` created with mode 0600
// and renamed onto `target` when complete, so an existing file there is replaced only by a whole copy
// and a failure leaves nothing behind. The copy's last-write time is the time it was made.
// Errors carry SQLite's or the system's description.
Result<void> snapshot_database(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace sanvelora::commands
