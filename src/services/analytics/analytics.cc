/*
 * Queues usage events as they are tracked and sends them from a timer loop on the host runtime. A
 * tracked event is validated, stamped and pushed to the queue at once; each tick then takes
 * batches off the queue and posts them until it is empty or a send fails. Everything lives in a
 * shared State, held by the pending handlers and the operation as well as by Analytics, so the
 * service can be destroyed while a send is running. An unusable key or endpoint leaves the loop
 * unstarted and makes every track call fail.
 */
#include "services/analytics/analytics.hh"

#include <asio/bind_executor.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <atomic>
#include <cstdio>
#include <optional>
#include <random>

#include "base/app_config.hh"
#include "services/analytics/app_key.hh"
#include "services/analytics/collector_client.hh"
#include "services/analytics/event_queue.hh"
#include "shell/payload_members.hh"

namespace sanvelora::analytics {
namespace {

// A random (version 4) UUID naming this run of the program in every event.
std::string new_session_id() {
  std::random_device device;
  std::mt19937_64 gen((static_cast<std::uint64_t>(device()) << 32) ^ device());
  std::uint64_t hi = gen(), lo = gen();
  // Bits 12 to 15 of the high half become 4, the version digit; the top two bits of the low half
  // become 10, so the fourth group starts with 8, 9, a or b.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // 32 hex digits, 4 hyphens and the terminating NUL.
  char buf[37];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return buf;
}

}  // namespace

struct Analytics::State : std::enable_shared_from_this<State> {
  AnalyticsSettings settings;
  BatchContext context;
  std::string endpoint;
  std::optional<std::string> config_error;  // set when the key or the endpoint is unusable
  EventQueue queue;
  // Must be declared before timer, which is constructed from it.
  asio::strand<asio::io_context::executor_type> strand;
  asio::steady_timer timer;  // touched only on the strand
  // Atomic because the destructor sets it from its own thread while the strand, or a send in
  // progress, reads it.
  std::atomic<bool> stopped{false};
  bool failing = false;  // on the strand: the last batch failed, so further failures stay quiet

  State(asio::io_context& io, AnalyticsSettings s)
      : settings(std::move(s)), queue(settings.queue_capacity), strand(asio::make_strand(io)), timer(strand) {
    context.app_version = settings.app_version;
    context.session_id = new_session_id();
    auto key = parse_app_key(settings.app_key);
    if (!key) {
      config_error = key.error();
      return;
    }
    context.app_key = key.value().text;
    endpoint = settings.endpoint;
    // A configured endpoint wins over the region's collector, but the key must parse in either
    // case.
    if (endpoint.empty()) {
      auto collector = collector_for_region(key.value().region);
      if (!collector)
        config_error = collector.error();
      else
        endpoint = collector.value();
    }
  }

  Result<void> track(const nlohmann::json& args) {
    if (config_error) return fail("analytics is not configured: " + *config_error);
    auto event = event_from_args(args, std::chrono::system_clock::now());
    if (!event) return fail(event.error());
    queue.push(std::move(event.value()));
    return {};
  }

  // Arms the timer for one tick. The next tick is armed only after flush returns, so flushes never
  // overlap and the interval counts from the end of a flush. It needs a shared_ptr to exist
  // already, so State's constructor cannot call it.
  void schedule() {
    timer.expires_after(settings.flush_interval);
    timer.async_wait([self = shared_from_this()](const std::error_code& ec) {
      // ec alone is not enough: a tick that expired before the cancel still arrives without an
      // error.
      if (ec || self->stopped) return;
      self->flush();
      if (!self->stopped) self->schedule();
    });
  }

  // Sends everything queued, batch by batch, until the queue is empty or a batch fails.
  void flush() {
    PostOptions options;
    options.user_agent = std::string(config::product_name) + "/" + settings.app_version;
    options.timeout = settings.request_timeout;
    options.cancelled = [this] { return stopped.load(); };
    while (!stopped) {
      // With 250 events queued and a batch size of 100, the rounds take 100, 100 and 50, and the
      // fourth finds nothing. Taken events are not put back, so a failed send loses its batch.
      std::vector<AnalyticsEvent> batch = queue.take(settings.batch_size);
      if (batch.empty()) return;
      const std::string body = batch_body(context, batch, std::chrono::system_clock::now()).dump();
      auto sent = post_batch(endpoint, body, options);
      if (sent) {
        failing = false;
        continue;
      }
      // A send cut short by the destructor is no collector failure and is not reported.
      if (!failing && !stopped)
        std::fprintf(stderr, "analytics: events dropped, the collector could not be reached: %s\n",
                     sent.error().c_str());
      failing = true;
      // Later batches stay queued for the next tick instead of failing one after another now.
      return;
    }
  }
};

Analytics::Analytics(asio::io_context& runtime, AnalyticsSettings settings)
    : state_(std::make_shared<State>(runtime, std::move(settings))) {
  if (state_->config_error) return;
  // Posted so that the timer is first touched on the strand.
  asio::post(state_->strand, [s = state_] { s->schedule(); });
}

Analytics::~Analytics() {
  // The flag goes up before the cancel is posted: a flush in progress then sees it and does not
  // arm another tick, and a tick armed just before is cancelled after it on the strand.
  state_->stopped = true;
  asio::post(state_->strand, [s = state_] { s->timer.cancel(); });
}

Result<void> Analytics::track(const nlohmann::json& args) { return state_->track(args); }

std::size_t Analytics::queued() const { return state_->queue.size(); }

shell::Operations Analytics::operations() {
  // Captures the state, not this, so the operation does not depend on the Analytics object's
  // lifetime.
  return {{"analytics.track_event", [s = state_](shell::Invocation inv) {
             auto queued = s->track(shell::payload_object(inv));
             if (!queued) return inv.respond.fail(queued.error());
             inv.respond.ok(nullptr);
           }}};
}

}  // namespace sanvelora::analytics
