#pragma once
// One invocation from a page to the host, and the one-shot responder that answers it.
// Display-free: the GTK layer supplies the delivery function, tests supply a lambda.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace sanvelora::shell {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A long answer is carried to the page in pieces of about this many bytes (see parked_answers.hh).
// The size was measured: exporting a large practice, the web process peaked at about 3.7 times
// the database file with pieces of 1 MiB and at about once the file with these, in about the same
// time.
inline constexpr std::size_t answer_piece_bytes = 256 << 10;

struct Reply {
  enum class Kind { Value, Bytes, Error, JsonText };
  Kind kind = Kind::Value;
  Json value;
  Bytes bytes;
  std::string error;
  // Kind::JsonText: a value already written as JSON text. Json sorts object members; answers whose
  // member order the page sees (SQL rows in column order) are written by their service instead.
  // Delivered to the page exactly like Kind::Value.
  std::string json_text;
  // Kind::JsonText of a list, when its writer marked them: the offsets of commas between two of
  // its elements, in order and each at least answer_piece_bytes after the one before, at which
  // the text can be cut into lists of its elements. A long answer reaches the page in such pieces.
  std::vector<std::size_t> breaks;

  static Reply ok(Json v = nullptr) { return Reply{Kind::Value, std::move(v), {}, {}, {}, {}}; }
  static Reply raw(Bytes b) { return Reply{Kind::Bytes, nullptr, std::move(b), {}, {}, {}}; }
  static Reply fail(std::string text) { return Reply{Kind::Error, nullptr, {}, std::move(text), {}, {}}; }
  static Reply encoded(std::string text, std::vector<std::size_t> breaks = {}) {
    return Reply{Kind::JsonText, nullptr, {}, {}, std::move(text), std::move(breaks)};
  }
};

// Answers an invocation exactly once. Copies share one answer slot; the first call wins and later
// calls are dropped. May be called from any thread: the delivery function is responsible for
// handing the reply to the main loop. A responder dropped unanswered answers an error, so a page
// never waits for ever.
class Responder {
 public:
  using Deliver = std::function<void(Reply)>;

  Responder() = default;
  explicit Responder(Deliver deliver) : slot_(std::make_shared<Slot>(std::move(deliver))) {}

  void operator()(Reply reply) const {
    if (!slot_) return;
    Deliver deliver;
    {
      std::lock_guard lock(slot_->mutex);
      if (!slot_->deliver) return;
      deliver = std::move(slot_->deliver);
      slot_->deliver = nullptr;
    }
    deliver(std::move(reply));
  }
  void ok(Json v = nullptr) const { (*this)(Reply::ok(std::move(v))); }
  void fail(std::string text) const { (*this)(Reply::fail(std::move(text))); }

 private:
  struct Slot {
    explicit Slot(Deliver d) : deliver(std::move(d)) {}
    ~Slot() {
      if (deliver) deliver(Reply::fail("the host dropped the request without an answer"));
    }
    std::mutex mutex;
    Deliver deliver;
  };
  std::shared_ptr<Slot> slot_;
};

// Where an invocation comes from. `local_origin` is true only for top-level pages served from the
// application's own asset scheme.
struct Caller {
  std::string window_label;
  std::string webview_label;
  std::string page_url;
  bool local_origin = false;
};

using Payload = std::variant<Json, Bytes>;

struct Invocation {
  std::string name;
  Payload payload = Json::object();
  Caller caller{};
  Responder respond{};
  // The caller sent this while other calls of its own to the same service were still unanswered
  // (an import sending rows ahead, a screen loading several things at once): it is not waiting for
  // this one alone.
  bool others_in_flight = false;
  // Values of the command scopes that the matching access entries refer to (filled by the
  // access check for host-service operations; scoped services add their global scope).
  std::vector<Json> scope_allowed{};
  std::vector<Json> scope_denied{};
};

}  // namespace sanvelora::shell
