#pragma once
// The file-system service: lets the main window's pages write files in the private temporary
// folder. Operations:
//   fs.write_file {path, data, options?: {append?}}                 → null
//   fs.open       {path, options?: {write?, create?, truncate?, append?}} → resource id (number)
//   fs.write      {rid, data}                                       → bytes written (number)
// `path` is absolute or begins with "$TEMP/" (or is "$TEMP"); `data` is text (written as UTF-8) or
// a list of byte values 0–255. Every path is normalised and checked against the invocation's
// command scope plus the service's global scope ("forbidden path: <path as given>"), then opened
// beneath the temporary folder without following symbolic links; new files get mode 0600.
// The handles opened here are closed through the shell's resource closing, which calls
// FileHandles::close (core.resources.close).
#include <filesystem>
#include <functional>
#include <memory>

#include "base/result.hh"
#include "services/fs/file_handles.hh"
#include "shell/access/scope.hh"
#include "shell/operation.hh"

namespace sanvelora::fs_service {

struct FsService {
  // The private temporary folder that "$TEMP" stands for, asked for at every operation (it is
  // created again if it disappeared). Must answer a resolved path.
  std::function<Result<std::filesystem::path>()> temp_dir;
  // The service's global scope from the access table.
  const access::Scope* global_scope = nullptr;
  std::shared_ptr<FileHandles> handles;
};

// The service as the application runs it: paths::private_temp_dir(), the access table's "fs"
// global scope, and a fresh handle table.
FsService default_fs_service();

shell::Operations fs_operations(FsService service);

}  // namespace sanvelora::fs_service
