/*
 * Answers the operations that check for an update, download it and install it. A check asks the
 * endpoints in turn and files an offer under a new handle, which later operations pass back. A
 * download stores the package in that entry; an installation takes it out, checks its signature
 * and replaces the program file. Handles are checked on the calling thread, while network and file
 * work runs on a small pool. A mutex guards the table, and a busy mark keeps two jobs off one
 * entry without holding the lock while they work.
 */
#include "services/updater/updater.hh"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/updater/atomic_replace.hh"
#include "services/updater/minisign.hh"
#include "shell/payload_members.hh"

namespace sanvelora::updater {

using shell::Invocation;
using shell::Json;

namespace {

// An entry starts with an offer alone, gains the package when a separate download succeeds, and
// loses it when updater.install takes it; a failed installation puts it back. Entries are not
// erased, so a handle stays known as long as the Updater lives.
struct PendingUpdate {
  UpdateOffer offer;
  std::optional<std::vector<std::uint8_t>> package;
  bool busy = false;  // a download or an installation of this update is running
};

// The body of a 2xx answer to `request` sent to `url`; any other status fails.
Result<std::vector<std::uint8_t>> fetch(http::Request request, const std::string& url, const http::Observer& observer) {
  // request is a copy of the configured template, so setting the address does not touch the
  // settings shared by the workers.
  request.url = url;
  auto answer = http::perform(request, observer);
  if (!answer) return fail(answer.error());
  if (answer.value().status < 200 || answer.value().status > 299) {
    return fail("the server answered HTTP " + std::to_string(answer.value().status));
  }
  return std::move(answer.value().body);
}

Json offer_json(const UpdateOffer& offer, std::uint64_t rid) {
  return {
      {"currentVersion", offer.current_version},
      {"version", offer.version},
      {"date", offer.date ? Json(*offer.date) : Json(nullptr)},
      {"body", offer.body ? Json(*offer.body) : Json(nullptr)},
      {"rawJson", offer.raw},
      {"rid", rid},
  };
}

std::optional<std::uint64_t> rid_of(const Json& args) {
  auto it = args.find("rid");
  // Without the sign test, a handle of -1 would turn into 18446744073709551615 in the conversion
  // below.
  if (it == args.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return std::nullopt;
  return it->get<std::uint64_t>();
}

// The channel's id as the page gave it: a number or a text. Absent means nobody listens.
std::optional<std::string> channel_of(const Json& args) {
  auto it = args.find("onEvent");
  if (it == args.end()) return std::nullopt;
  // Number and text end up in the same form, so 7 and "7" name the same channel. A value of
  // another type counts as absent.
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_string()) return it->get<std::string>();
  return std::nullopt;
}

}  // namespace

// The jobs on the pool hold a plain pointer to this object, so it must outlive them; the Updater's
// destructor joins the pool before the object goes away.
struct Updater::State {
  UpdaterSettings settings;
  // Only a reference is kept, so the sink has to outlive the Updater.
  shell::EventSink& events;
  // Atomic because the workers read it during a transfer without taking the mutex.
  std::atomic<bool> stopping{false};
  // Guards updates and next_rid.
  std::mutex mutex;
  std::map<std::uint64_t, PendingUpdate> updates;
  std::uint64_t next_rid = 1;
  std::mutex install_mutex;  // one replacement of the program file at a time
  // Declared last and so destroyed first, while the members its jobs use still exist.
  asio::thread_pool workers{2};

  State(UpdaterSettings s, shell::EventSink& e) : settings(std::move(s)), events(e) {}

  // The first endpoint with a readable manifest decides, even when its answer is that there is no
  // update. A failed request or a bad manifest moves on to the next endpoint, and if none works
  // only the last error is reported.
  Result<std::optional<UpdateOffer>> check() {
    if (settings.endpoints.empty()) return fail("no update endpoint is configured");
    std::string last_error;
    for (const std::string& endpoint : settings.endpoints) {
      http::Observer observer;
      observer.cancelled = [this] { return stopping.load(); };
      auto body = fetch(settings.manifest_request, endpoint, observer);
      if (!body) {
        last_error = body.error();
        continue;
      }
      std::string_view text(reinterpret_cast<const char*>(body.value().data()), body.value().size());
      auto offer = offer_from_manifest(text, settings.current_version, settings.platform);
      if (offer) return offer;
      last_error = offer.error();
    }
    return fail(last_error);
  }

  // Holds its own copy of the offer, so the job can work without the lock.
  struct Claimed {
    UpdateOffer offer;
    std::vector<std::uint8_t> package;  // moved out of the entry while an installation runs
  };

  // Marks the update busy and hands the worker what it needs, or says why it cannot run.
  Result<Claimed> claim(std::uint64_t rid, bool need_package) {
    // Testing and setting the busy mark under one lock lets only one of two simultaneous requests
    // through.
    std::lock_guard lock(mutex);
    auto it = updates.find(rid);
    if (it == updates.end()) return fail("no update with handle " + std::to_string(rid));
    // Tested before the package, because a running installation has moved the package out and the
    // next line would wrongly report it as not downloaded.
    if (it->second.busy) return fail("the update is already being downloaded or installed");
    if (need_package && !it->second.package) return fail("the update has not been downloaded");
    it->second.busy = true;
    Claimed claimed{it->second.offer, {}};
    if (need_package) {
      claimed.package = std::move(*it->second.package);
      // Moving from the vector leaves the optional still holding an empty one. Without the reset,
      // a later claim would take that for a downloaded package.
      it->second.package.reset();
    }
    return claimed;
  }

  // Ends the busy mark; a package handed back stays for a later installation.
  void release(std::uint64_t rid, std::optional<std::vector<std::uint8_t>> package = std::nullopt) {
    std::lock_guard lock(mutex);
    auto it = updates.find(rid);
    if (it == updates.end()) return;
    it->second.busy = false;
    // With no package handed back, one stored by an earlier download stays where it is.
    if (package) it->second.package = std::move(package);
  }

  // Finished is sent only after a successful transfer; a failure shows only in the operation's
  // answer. Without a channel the download runs the same way but sends no events.
  Result<std::vector<std::uint8_t>> download(const UpdateOffer& offer, const std::optional<std::string>& channel,
                                             const std::string& window) {
    auto send = [&](Json message) {
      if (channel) events.emit(shell::channel_event(*channel), message, window);
    };
    http::Observer observer;
    observer.started = [&](std::optional<std::uint64_t> length) {
      send({{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
    };
    observer.chunk = [&](std::size_t n) { send({{"event", "Progress"}, {"data", {{"chunkLength", n}}}}); };
    observer.cancelled = [this] { return stopping.load(); };
    auto package = fetch(settings.package_request, offer.package_url, observer);
    if (package) send({{"event", "Finished"}});
    return package;
  }

  // The signature is checked before the program file is touched, and the bytes written are the
  // same ones in memory that were checked.
  Result<void> install(const UpdateOffer& offer, const std::vector<std::uint8_t>& package) {
    auto key = parse_public_key(settings.pubkey);
    if (!key) return fail(key.error());
    auto signature = parse_signature(offer.signature);
    if (!signature) return fail(signature.error());
    if (auto verified = verify(package, signature.value(), key.value()); !verified) return verified;
    if (settings.install_path.empty()) return fail("the program's own file could not be found");
    // Taken only after the check, so two updates can be verified side by side but are written one
    // after the other.
    std::lock_guard lock(install_mutex);
    return replace_file_atomically(settings.install_path, package);
  }

  // ---- operations ---------------------------------------------------------------------------

  void on_check(Invocation inv) {
    asio::post(workers, [this, respond = inv.respond] {
      auto offer = check();
      if (!offer) return respond.fail("update check failed: " + offer.error());
      // No update is a success answered with null, and no handle is used up.
      if (!offer.value()) return respond.ok(nullptr);
      std::uint64_t rid;
      {
        std::lock_guard lock(mutex);
        // Each check that finds an update files a new entry, even for the same version: the first
        // gets handle 1, the next 2.
        rid = next_rid++;
        updates[rid].offer = *offer.value();
      }
      respond.ok(offer_json(*offer.value(), rid));
    });
  }

  void on_download(Invocation inv, bool then_install) {
    const Json& args = shell::payload_object(inv);
    auto rid = rid_of(args);
    if (!rid) return inv.respond.fail("rid must be the handle of an update");
    // Claimed here and not in the job, so an unknown or busy handle is answered without waiting
    // for a worker.
    auto claimed = claim(*rid, /*need_package=*/false);
    if (!claimed) return inv.respond.fail(claimed.error());
    // The job gets its own copies of what it needs from inv, which may be gone by the time it
    // runs.
    asio::post(workers, [this, rid = *rid, offer = std::move(claimed.value().offer), channel = channel_of(args),
                         window = inv.caller.window_label, respond = inv.respond, then_install] {
      auto package = download(offer, channel, window);
      if (!package) {
        // Released before the answer, here and on the other paths, so that a page retrying at once
        // does not find the update still busy.
        release(rid);
        return respond.fail("update download failed: " + package.error());
      }
      if (!then_install) {
        release(rid, std::move(package.value()));
        return respond.ok(nullptr);
      }
      // The package stays local to this job and is not stored, so a retry of the combined
      // operation downloads it again.
      auto installed = install(offer, package.value());
      release(rid);
      if (!installed) return respond.fail("update installation failed: " + installed.error());
      respond.ok(nullptr);
    });
  }

  void on_install(Invocation inv) {
    auto rid = rid_of(shell::payload_object(inv));
    if (!rid) return inv.respond.fail("rid must be the handle of an update");
    auto claimed = claim(*rid, /*need_package=*/true);
    if (!claimed) return inv.respond.fail(claimed.error());
    // mutable, because a failed installation moves the package back out of the captured value.
    asio::post(workers, [this, rid = *rid, claimed = std::move(claimed.value()), respond = inv.respond]() mutable {
      auto installed = install(claimed.offer, claimed.package);
      if (!installed) {
        // Kept for a retry: a failed write may succeed later; a bad signature fails again.
        release(rid, std::move(claimed.package));
        return respond.fail("update installation failed: " + installed.error());
      }
      // Installed: the package's memory is given back.
      release(rid);
      respond.ok(nullptr);
    });
  }
};

Updater::Updater(UpdaterSettings settings, shell::EventSink& events)
    : state_(std::make_unique<State>(std::move(settings), events)) {}

Updater::~Updater() {
  // Set before the join, so that running transfers are told to cancel. The join then waits for
  // queued and running jobs; an installation does not look at the flag and runs to its end.
  state_->stopping = true;
  state_->workers.join();
}

shell::Operations Updater::operations() {
  // The operations hold this plain pointer, so they must not be called once the Updater is gone.
  State* s = state_.get();
  return {
      {"updater.check", [s](Invocation inv) { s->on_check(std::move(inv)); }},
      {"updater.download", [s](Invocation inv) { s->on_download(std::move(inv), false); }},
      {"updater.install", [s](Invocation inv) { s->on_install(std::move(inv)); }},
      {"updater.download_and_install", [s](Invocation inv) { s->on_download(std::move(inv), true); }},
  };
}

}  // namespace sanvelora::updater
