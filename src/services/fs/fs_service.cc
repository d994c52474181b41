/*
 * Carries out page requests to open and write files beneath the temporary folder. Each operation
 * unpacks its arguments and stops at the first error, and those that take a path go through
 * open_target. fs.open stores the descriptor in the handle table and answers with an id, fs.write
 * looks that id up, and fs.write_file does the whole job in one call without a handle. A common
 * wrapper turns each result into the request's answer.
 */
#include "services/fs/fs_service.hh"

#include <fcntl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/app_paths.hh"
#include "services/fs/open_beneath.hh"
#include "shell/access/access_table.hh"
#include "shell/access/scope_check.hh"
#include "shell/payload_members.hh"

namespace sanvelora::fs_service {

namespace {

using shell::Invocation;
using shell::Json;
using ByteList = std::vector<unsigned char>;

Result<const Json*> arguments(const Invocation& inv) {
  const Json* args = shell::argument_object(inv);
  if (args == nullptr) return fail(inv.name + " expects an argument object");
  return args;
}

Result<std::string> text_arg(const Json& args, const char* key, const std::string& op) {
  auto text = shell::text_argument(args, key);
  if (!text) return fail(op + ": `" + key + "` must be text");
  return std::move(*text);
}

// Text gives its bytes and a list its numbers, so "Hi" and [72, 105] yield the same two bytes. One
// bad element fails the request before anything is written.
Result<ByteList> data_arg(const Json& args, const std::string& op) {
  auto it = args.find("data");
  if (it != args.end() && it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    return ByteList(text.begin(), text.end());
  }
  if (it != args.end() && it->is_array()) {
    ByteList bytes;
    bytes.reserve(it->size());
    for (const Json& b : *it) {
      // The range is tested before the narrowing cast, which would turn 256 into 0.
      if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
        return fail(op + ": `data` must be text or a list of byte values 0-255");
      }
      bytes.push_back(static_cast<unsigned char>(b.get<std::int64_t>()));
    }
    return bytes;
  }
  return fail(op + ": `data` must be text or a list of byte values 0-255");
}

// options.<key>: missing or null is false.
Result<bool> flag(const Json& args, const char* key, const std::string& op) {
  // A wrong type is an error and not false, so a mistyped option cannot quietly change how a file
  // is opened.
  auto options = args.find("options");
  if (options == args.end() || options->is_null()) return false;
  if (!options->is_object()) return fail(op + ": `options` must be an object");
  auto it = options->find(key);
  if (it == options->end() || it->is_null()) return false;
  if (!it->is_boolean()) return fail(op + ": `options." + key + "` must be true or false");
  return it->get<bool>();
}

// Checks `path` and opens it beneath the temporary folder.
Result<UniqueFd> open_target(const FsService& service, const Invocation& inv, const std::string& path, int flags) {
  // The folder is fetched once, so that the check and the opening work with the same one. A path
  // that fails the check is not opened.
  auto temp = service.temp_dir();
  if (!temp) return fail(temp.error());
  auto target = access::check_fs_path(inv, service.global_scope, path, temp.value());
  if (!target) return fail(target.error());
  return open_beneath(temp.value(), target.value(), flags, path);
}

Result<Json> write_file(const FsService& service, const Invocation& inv) {
  auto args = arguments(inv);
  if (!args) return fail(args.error());
  const Json& a = *args.value();
  auto path = text_arg(a, "path", inv.name);
  if (!path) return fail(path.error());
  auto data = data_arg(a, inv.name);
  if (!data) return fail(data.error());
  auto append = flag(a, "append", inv.name);
  if (!append) return fail(append.error());

  // The arguments are checked before this point because O_TRUNC empties an existing file as it is
  // opened, ahead of the new data.
  const int flags = O_WRONLY | O_CREAT | (append.value() ? O_APPEND : O_TRUNC);
  auto file = open_target(service, inv, path.value(), flags);
  if (!file) return fail(file.error());
  auto written = write_all(file.value().get(), data.value());
  if (!written) return fail(written.error() + ": " + path.value());
  return Json(nullptr);
}

Result<Json> open(const FsService& service, const Invocation& inv) {
  auto args = arguments(inv);
  if (!args) return fail(args.error());
  const Json& a = *args.value();
  auto path = text_arg(a, "path", inv.name);
  if (!path) return fail(path.error());
  auto write = flag(a, "write", inv.name);
  auto create = flag(a, "create", inv.name);
  auto truncate = flag(a, "truncate", inv.name);
  auto append = flag(a, "append", inv.name);
  for (const auto* f : {&write, &create, &truncate, &append}) {
    if (!*f) return fail(f->error());
  }
  // The service offers no reading, so a handle must be for writing; truncating and appending
  // exclude each other.
  if (!write.value() && !append.value()) return fail(inv.name + ": `options` must ask for write or append");
  if (truncate.value() && append.value()) return fail(inv.name + ": `options.truncate` cannot go with `append`");

  // With write and create, the flags are O_WRONLY | O_CREAT: an existing file keeps its content
  // and is overwritten from the start. Append works without `write`, as the access mode is
  // write-only in either case.
  int flags = O_WRONLY;
  if (append.value()) flags |= O_APPEND;
  if (create.value()) flags |= O_CREAT;
  if (truncate.value()) flags |= O_TRUNC;
  auto file = open_target(service, inv, path.value(), flags);
  if (!file) return fail(file.error());
  return Json(service.handles->add(std::move(file).value()));
}

Result<Json> write(const FsService& service, const Invocation& inv) {
  auto args = arguments(inv);
  if (!args) return fail(args.error());
  const Json& a = *args.value();
  auto rid = a.find("rid");
  // The largest id is 4294967295; without this bound the cast below would turn 4294967296 into 0
  // and name another resource.
  if (rid == a.end() || !rid->is_number_integer() || rid->get<std::int64_t>() < 0 ||
      rid->get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return fail(inv.name + ": `rid` must be a resource id");
  }
  auto data = data_arg(a, inv.name);
  if (!data) return fail(data.error());
  const auto id = static_cast<std::uint32_t>(rid->get<std::int64_t>());
  auto file = service.handles->find(id);
  if (!file) return fail("no open file with resource id " + std::to_string(id));
  // `file` keeps its share of the descriptor until the return, so closing the id on another thread
  // does not cut this write short.
  auto written = write_all(file->get(), data.value());
  if (!written) return fail(written.error());
  return Json(written.value());
}

// Wraps a handler so that the request is answered once, with its value or its error. The closure
// holds its own copy of the service and does not depend on the caller's object.
shell::Operation operation(std::string key, const FsService& service,
                           Result<Json> (*run)(const FsService&, const Invocation&)) {
  return {std::move(key), [service, run](Invocation inv) {
            auto answer = run(service, inv);
            if (answer)
              inv.respond.ok(std::move(answer).value());
            else
              inv.respond.fail(answer.error());
          }};
}

}  // namespace

FsService default_fs_service() {
  return FsService{paths::private_temp_dir, access::global_scope("fs"), std::make_shared<FileHandles>()};
}

shell::Operations fs_operations(FsService service) {
  // Must come before the copies made below: they share one table through this pointer, which lets
  // fs.write find what fs.open added.
  if (!service.handles) service.handles = std::make_shared<FileHandles>();
  if (!service.temp_dir) service.temp_dir = paths::private_temp_dir;
  return {
      operation("fs.open", service, &open),
      operation("fs.write", service, &write),
      operation("fs.write_file", service, &write_file),
  };
}

}  // namespace sanvelora::fs_service
