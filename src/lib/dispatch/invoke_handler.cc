/*
 * Looks up an invocation's name in a fixed table and has the matching command answer it, on the
 * calling thread or in a spawned task. Most entries have a `body` that returns a Reply, which
 * invoke_handler passes to the invocation's responder; an entry with `answers` receives the
 * invocation and responds by itself. The handlers defined here take their arguments first and stop
 * at the first error, so a bad argument is reported before any work is done. A task owns its
 * invocation, which is moved into it.
 */
#include "lib/dispatch/invoke_handler.hh"

#include <array>
#include <string_view>

#include "base/app_config.hh"
#include "consent/consent_command.hh"
#include "google/drive_calendar_commands.hh"
#include "google/google_commands.hh"
#include "google_maps/maps_commands.hh"
#include "lib/commands/host_commands.hh"
#include "lib/commands/read_file_bytes.hh"
#include "messages/message_commands.hh"
#include "shell/command_args.hh"

namespace sanvelora::dispatch {

namespace {

using shell::Invocation;
using shell::Json;
using shell::Reply;

Reply reply_of(Result<Json> r) { return r ? Reply::ok(std::move(r).value()) : Reply::fail(r.error()); }

Reply greet(const Invocation& inv) {
  auto name = shell::args::text(inv, "name");
  if (!name) return Reply::fail(name.error());
  return Reply::ok(greeting(name.value()));
}

Reply is_windows(const Invocation&) { return Reply::ok(true); }

Reply read_file(const Invocation& inv) {
  auto path = shell::args::text(inv, "path");
  if (!path) return Reply::fail(path.error());
  auto bytes = commands::read_file_bytes(path.value());
  if (!bytes) return Reply::fail(bytes.error());
  return Reply::raw(std::move(bytes).value());
}

Reply backup_before_migration(const Invocation& inv) {
  auto version = shell::args::text(inv, "appVersion");
  if (!version) return Reply::fail(version.error());
  auto copy = commands::backup_database_before_migration(version.value());
  if (!copy) return Reply::fail(copy.error());
  // Success without a value is a case of its own: the page then gets null, not an error.
  return copy.value() ? Reply::ok(*copy.value()) : Reply::ok(nullptr);
}

Reply desktop_shortcut(const Invocation&) {
  auto made = commands::create_desktop_shortcut();
  return made ? Reply::ok(nullptr) : Reply::fail(made.error());
}

// `Body` is a template argument so that each instantiation is a plain function whose address fits
// Command::body.
template <Result<Json> (*Body)(const Invocation&)>
Reply json_body(const Invocation& inv) {
  return reply_of(Body(inv));
}

enum class Runs { AtOnce, Task };

// `answers` is looked at first, so `body` may be null only where `answers` is set.
struct Command {
  std::string_view name;
  Runs runs;
  Reply (*body)(const Invocation&);
  // Instead of `body`, for a task command that answers its invocation itself, possibly from a
  // thread of its own.
  void (*answers)(const Invocation&) = nullptr;
};

// The size must match the number of rows: a surplus row does not compile, but a missing one leaves
// an entry with an empty name and a null `body`, which an empty invocation name would match.
constexpr std::array<Command, 18> command_table{{
    {"greet", Runs::AtOnce, greet},
    {"is_windows", Runs::AtOnce, is_windows},
    // A large file read at once would hold the host's main loop.
    {"read_file_bytes", Runs::Task, read_file},
    {"backup_database_before_migration", Runs::AtOnce, backup_before_migration},
    {"create_desktop_shortcut", Runs::AtOnce, desktop_shortcut},
    {"google_logout", Runs::AtOnce, google::google_logout},
    {"google_account_status", Runs::AtOnce, google::google_account_status},
    {"google_start_login", Runs::Task, nullptr, google::google_start_login},
    {"google_create_calendar_event", Runs::Task, google::google_create_calendar_event},
    {"google_delete_calendar_event", Runs::Task, google::google_delete_calendar_event},
    {"google_upload_drive_backup", Runs::Task, google::google_upload_drive_backup},
    {"google_places_autocomplete", Runs::Task, json_body<google_maps::google_places_autocomplete>},
    {"google_place_details", Runs::Task, json_body<google_maps::google_place_details>},
    {"google_geocode_address", Runs::Task, json_body<google_maps::google_geocode_address>},
    {"google_reverse_geocode", Runs::Task, json_body<google_maps::google_reverse_geocode>},
    {"send_message", Runs::Task, messages::send_message},
    {"list_messages", Runs::Task, messages::list_messages},
    {"submit_consent", Runs::Task, consent::submit_consent},
}};

const Command* find_command(std::string_view name) {
  for (const auto& command : command_table) {
    // Comparing the length first leaves at most two names to compare byte for byte.
    if (command.name.size() == name.size() && command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

std::string greeting(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from the Sanvelora host.";
}

bool invoke_handler(Invocation& inv, const DispatchContext& ctx) {
  // The lookup only reads the name, which is why an unknown command leaves `inv` as it was.
  const Command* command = find_command(inv.name);
  if (command == nullptr) return false;
  if (command->answers != nullptr) {
    if (!ctx.spawn_task) {
      command->answers(inv);
    } else {
      // After the move the caller must not use `inv` again. The closure goes into a std::function,
      // so Invocation has to stay copyable even though it is moved here.
      ctx.spawn_task([answers = command->answers, task = std::move(inv)]() { answers(task); });
    }
    return true;
  }
  // Without a spawn_task even task commands run here, and the caller waits for them.
  if (command->runs == Runs::AtOnce || !ctx.spawn_task) {
    inv.respond(command->body(inv));
    return true;
  }
  ctx.spawn_task([body = command->body, task = std::move(inv)]() { task.respond(body(task)); });
  return true;
}

}  // namespace sanvelora::dispatch
