#pragma once
// The host commands of this folder, for the command dispatcher.
#include "lib/commands/desktop_shortcut.hh"
#include "lib/commands/pre_migration_backup.hh"
