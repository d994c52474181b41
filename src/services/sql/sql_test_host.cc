// Speaks the SQL service over standard input and output for the interface's Node tests.
// Each input line is one request:
//   {"id": <any>, "op": "load"|"execute"|"select"|"close"|"batch", "args": {...}, "window": "<label>",
//    "inFlight": <how many of the caller's requests were unanswered when it was sent>}
// ("window" defaults to "main", "inFlight" to 0, as the page bridge sends it), and each answer is one line, written
// whole:
//   {"id": <same>, "ok": <value>}   or   {"id": <same>, "error": "<text>"}
// The op "forget_window" does what the shell does when the window's page goes away (the window
// destroyed, or its page loading again) and answers true once its connections are closed.
// Answers of different windows may come out of order. A line that cannot be decoded (a lone UTF-16
// surrogate in a text, as JSON.stringify writes half an emoji) is answered with an error that says
// so, under its id when the id can still be read. At the end of input the program waits for every
// pending answer, then exits. The data folder follows XDG_DATA_HOME like the real program.
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/sql/sql_operations.hh"
#include "services/sql/sql_service.hh"

namespace {

using sanvelora::shell::Json;
using sanvelora::shell::Reply;

std::mutex output_mutex;

std::string encode(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Writes all of `text`; false when the reader went away.
bool write_all(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Answers up to this size are joined and written at once: an import's answers are small and each
// write is a system call, a good part of a row's time.
constexpr std::size_t joined_answer_limit = 64 * 1024;

// Writes the pieces of one answer line under the lock. A large reply is written piece by piece
// instead of being copied into a line of its own: the host then holds a reply's text once, as the
// shell's bridge does.
void write_pieces(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::lock_guard lock(output_mutex);
  if (size <= joined_answer_limit) {
    std::string line;
    line.reserve(size);
    for (std::string_view piece : pieces) line += piece;
    write_all(line);
    return;
  }
  for (std::string_view piece : pieces) {
    if (!write_all(piece)) return;  // the reader went away; nothing is left to tell
  }
}

std::string with_lone_surrogates_replaced(const std::string& json) {
  auto unit_at = [&](std::size_t i) -> int {
    if (i + 6 > json.size() || json[i] != '\\' || json[i + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
      const char c = json[k];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  };
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size();) {
    if (json[i] != '\\') {
      out += json[i++];
      continue;
    }
    const int unit = unit_at(i);
    if (unit < 0) {  // another escape: kept as it is
      out.append(json, i, 2);
      i += 2;
      continue;
    }
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const int next = high ? unit_at(i + 6) : -1;
    if (high && next >= 0xDC00 && next <= 0xDFFF) {
      out.append(json, i, 12);
      i += 12;
    } else {
      out += (unit >= 0xD800 && unit <= 0xDFFF) ? "\\ufffd" : json.substr(i, 6);
      i += 6;
    }
  }
  return out;
}

void answer(const Json& id, const Reply& reply) {
  const std::string head = "{\"id\":" + encode(id);
  switch (reply.kind) {
    case Reply::Kind::Value: return write_pieces({head, ",\"ok\":", encode(reply.value), "}\n"});
    case Reply::Kind::JsonText: return write_pieces({head, ",\"ok\":", reply.json_text, "}\n"});
    case Reply::Kind::Bytes: return write_pieces({head, ",\"ok\":", encode(Json(reply.bytes)), "}\n"});
    case Reply::Kind::Error: return write_pieces({head, ",\"error\":", encode(Json(reply.error)), "}\n"});
  }
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  sanvelora::sql::SqlService service;
  std::map<std::string, sanvelora::shell::Operation> operations;
  for (auto& operation : sanvelora::sql::sql_operations(service)) {
    operations.emplace(operation.key.substr(operation.key.find('.') + 1), std::move(operation));
  }

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json request;
    try {
      request = Json::parse(line);
    } catch (const Json::exception& e) {
      const Json readable = Json::parse(with_lone_surrogates_replaced(line), nullptr, false);
      const Json id = readable.is_object() ? readable.value("id", Json()) : Json();
      answer(id, Reply::fail(std::string("the request could not be decoded: ") + e.what()));
      continue;
    }
    if (!request.is_object()) {
      answer(nullptr, Reply::fail("the request is not a JSON object"));
      continue;
    }
    Json id = request.value("id", Json());
    const Json op = request.value("op", Json());
    const Json window = request.value("window", Json("main"));
    if (!window.is_string()) {
      answer(id, Reply::fail("window must be text"));
      continue;
    }
    // What the shell does when a window is destroyed or its page loads again.
    if (op == "forget_window") {
      service.forget_window(window.get<std::string>(), [id] { answer(id, Reply::ok(true)); });
      continue;
    }
    auto found = op.is_string() ? operations.find(op.get<std::string>()) : operations.end();
    if (found == operations.end()) {
      answer(id, Reply::fail("unknown operation " + encode(op)));
      continue;
    }
    sanvelora::shell::Invocation invocation;
    invocation.name = found->second.key;
    invocation.payload = request.value("args", Json::object());
    invocation.caller.window_label = window.get<std::string>();
    invocation.caller.local_origin = true;
    const Json in_flight = request.value("inFlight", Json(0));
    invocation.others_in_flight = in_flight.is_number() && in_flight.get<double>() > 0;
    invocation.respond = sanvelora::shell::Responder([id](Reply reply) { answer(id, reply); });
    found->second.run(std::move(invocation));
  }
  // Leaving main destroys the service, which runs every queued statement and answers it first.
  return 0;
}
