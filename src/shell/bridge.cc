// The bridge between the pages and the host: the content manager with the page scripts, the
// messages the pages send, and the replies that answer them.
#include <atomic>
#include <mutex>
#include <optional>

#include "base/base64.hh"
#include "shell/bridge_script.hh"
#include "shell/envelope.hh"
#include "shell/main_thread.hh"
#include "shell/page_dialogs.hh"
#include "shell/parked_answers.hh"
#include "shell/shell_internal.hh"
#include "shell/written_download.hh"

namespace sanvelora::shell {

namespace {

// An answer waiting for its invocation: the reply object and the page's script context. Both are
// WebKit objects, so they are used and released on the main thread only. An answer given while
// the message is still being handled (by the main thread or by a worker the handling waited for)
// is kept in `early` and sent when the handling ends.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* js = nullptr;
  std::mutex mutex;
  bool handling = true;
  std::optional<Reply> early;
  // The window that asked, when its page is the application's: a long answer is then parked for
  // it, to be read in pieces.
  std::string parked_for;
  ~PendingReply() {
    if (reply) webkit_script_message_reply_unref(reply);
    if (js) g_object_unref(js);
  }
};

// The answer travels as its JSON text, which the bridge script parses in the page. The text is
// handed over with its length, viewed in place: JavaScriptCore makes its own string from it about
// twice as fast as from a C string (an export's largest answer is over 100 MB).
void return_json(PendingReply& pending, const std::string& json) {
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(g_bytes_new_static(json.data(), json.size()), g_bytes_unref);
  GObjectPtr<JSCValue> value(jsc_value_new_string_from_bytes(pending.js, bytes.get()));
  webkit_script_message_reply_return_value(pending.reply, value.get());
}

// A long answer is parked for the page to read in pieces (parked_answers.hh): the reply says
// {"__sanveloraAnswer": <name>, "pieces": <how many>, "lists": <whether each piece is a list>}.
void park(PendingReply& pending, Reply& reply) {
  const ParkedAnswer parked =
      parked_answers().park(pending.parked_for, std::move(reply.json_text), reply.breaks, answer_piece_bytes);
  return_json(pending, "{\"__sanveloraAnswer\":\"" + parked.name + "\",\"pieces\":" + std::to_string(parked.pieces) +
                           ",\"lists\":" + (parked.lists ? "true" : "false") + "}");
}

// Parking takes the answer's text from the reply.
void answer(PendingReply& pending, Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Error:
      webkit_script_message_reply_return_error_message(pending.reply, reply.error.c_str());
      return;
    case Reply::Kind::Bytes:
      // A reply carries only JSON-like values (an ArrayBuffer reaches the page as an empty
      // object), so bytes travel as base64, which the bridge script turns into an ArrayBuffer.
      return return_json(pending, "{\"__sanveloraBytes\":\"" + base64_encode(reply.bytes) + "\"}");
    case Reply::Kind::JsonText:
      if (reply.json_text.size() >= parked_answer_bytes && !pending.parked_for.empty()) return park(pending, reply);
      return return_json(pending, reply.json_text);
    case Reply::Kind::Value:
      return return_json(pending, reply.value.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
}

// Answers queued to the main loop and not yet sent. An early answer goes out at once only when
// there are none, so that answers leave in the order they were given.
std::atomic<int> answers_queued{0};

void answer_on_main(std::shared_ptr<PendingReply> pending, Reply r) {
  // Whatever thread answers, the WebKit objects are touched (and dropped) on the main loop.
  answers_queued.fetch_add(1);
  run_on_main([pending = std::move(pending), r = std::move(r)]() mutable {
    answer(*pending, r);
    pending.reset();
    answers_queued.fetch_sub(1);
  });
}

std::shared_ptr<PendingReply> pending_for(WebKitScriptMessageReply* reply, JSCValue* value) {
  auto pending = std::make_shared<PendingReply>();
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->js = static_cast<JSCContext*>(g_object_ref(jsc_value_get_context(value)));
  return pending;
}

Responder responder_for(std::shared_ptr<PendingReply> pending) {
  return Responder([pending](Reply r) mutable {
    {
      std::mutex& mutex = pending->mutex;
      std::lock_guard lock(mutex);
      if (pending->handling) {
        pending->early = std::move(r);
        // Let go before the handler can see the answer, so that the last hold (which releases
        // the WebKit objects) is the main thread's.
        pending.reset();
        return;
      }
    }
    answer_on_main(std::move(pending), std::move(r));
  });
}

// Runs on the main thread once the message has been handled: an answer given meanwhile is sent.
void end_handling(std::shared_ptr<PendingReply> pending) {
  std::optional<Reply> early;
  {
    std::lock_guard lock(pending->mutex);
    pending->handling = false;
    early.swap(pending->early);
  }
  if (!early) return;
  if (answers_queued.load() == 0) return answer(*pending, *early);
  answer_on_main(std::move(pending), std::move(*early));
}

// The bridge script posts the message as its JSON text; a value posted past it is written as JSON.
// The text is decoded where JavaScriptCore wrote it, without a copy (a backup's bytes make a large
// text).
template <class Decoded>
Decoded decode_json_of(JSCValue* value, Decoded (*decode)(std::string_view)) {
  GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
  return decode(text ? std::string_view(text.get()) : std::string_view("null"));
}

GObjectPtr<JSCValue> property(JSCValue* object, const char* name) {
  return GObjectPtr<JSCValue>(jsc_value_object_get_property(object, name));
}

// The bytes of a text of one character per byte, read a slice at a time so that no copy of the
// whole text is made beside them; nullopt for anything else.
std::optional<Bytes> bytes_of(JSCValue* text) {
  if (!jsc_value_is_string(text)) return std::nullopt;
  JSCContext* js = jsc_value_get_context(text);
  GObjectPtr<JSCValue> length_of(jsc_context_evaluate(js, "(function (s) { return s.length; })", -1));
  GObjectPtr<JSCValue> slice_of(jsc_context_evaluate(js, "(function (s, a, b) { return s.substring(a, b); })", -1));
  GObjectPtr<JSCValue> length_value(jsc_value_function_call(length_of.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
  const double length = jsc_value_to_double(length_value.get());
  constexpr double slice = 1 << 20;
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(length));
  for (double at = 0; at < length; at += slice) {
    GObjectPtr<JSCValue> part(jsc_value_function_call(slice_of.get(), JSC_TYPE_VALUE, text, G_TYPE_DOUBLE, at,
                                                      G_TYPE_DOUBLE, at + slice, G_TYPE_NONE));
    // As bytes, with their length: a NUL byte is a character of the text.
    std::unique_ptr<GBytes, decltype(&g_bytes_unref)> utf8(jsc_value_to_string_as_bytes(part.get()), g_bytes_unref);
    if (!utf8) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(utf8.get(), &size));
    if (!append_byte_text(std::string_view(data, size), bytes)) return std::nullopt;
  }
  return bytes;
}

// When the arguments hold bytes, the bridge script posts {json: <the message's text>, bytes:
// {<member>: <a text of one character per byte>, ...}}: the bytes cross in one piece instead of as
// a list of numbers (a typed array would arrive as an empty object). Anything else posted is
// decoded as JSON, as before.
Result<Envelope> envelope_of(JSCValue* value) {
  if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return decode_json_of(value, decode_envelope);
  auto text = property(value, "json");
  if (!jsc_value_is_string(text.get())) return decode_json_of(value, decode_envelope);
  auto bytes = property(value, "bytes");
  const bool has_bytes = jsc_value_is_object(bytes.get()) && !jsc_value_is_array(bytes.get());
  // A download's piece: the message's text beside a text that is the piece (text_beside).
  if (!has_bytes && jsc_value_is_string(property(value, "text").get()))
    return decode_json_of(text.get(), decode_envelope);
  if (!has_bytes) return decode_json_of(value, decode_envelope);
  auto envelope = decode_json_of(text.get(), decode_envelope);
  if (!envelope) return envelope;
  std::unique_ptr<char*, decltype(&g_strfreev)> names(jsc_value_object_enumerate_properties(bytes.get()), g_strfreev);
  for (char** name = names.get(); name && *name; ++name) {
    auto member = bytes_of(property(bytes.get(), *name).get());
    if (!member) return fail(std::string(not_from_bridge));
    auto added = add_byte_argument(envelope.value(), *name, std::move(*member));
    if (!added) return fail(added.error());
  }
  return envelope;
}

// The piece of a download posted beside the message as {json: <the message's text>, text: <the
// piece>}, as UTF-8 bytes: JavaScriptCore writes them in one go, without a copy of the text in
// JSON and without a character-by-character pass in the page.
std::shared_ptr<const std::string> text_beside(JSCValue* value) {
  if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return nullptr;
  auto text = property(value, "text");
  if (!jsc_value_is_string(text.get())) return nullptr;
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> utf8(jsc_value_to_string_as_bytes(text.get()), g_bytes_unref);
  if (!utf8) return nullptr;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(utf8.get(), &size));
  return std::make_shared<const std::string>(data, size);
}

// A piece of a parked answer, for the window whose answer it is; the piece goes out as it is
// (never parked again). {"answer": <name>, "drop": true} lets go of the rest of it.
void answer_piece(const Window& window, const Payload& payload, const Responder& respond) {
  const Json* args = std::get_if<Json>(&payload);
  if (args == nullptr || !args->is_object() || !args->contains("answer") || !args->at("answer").is_string()) {
    return respond.fail(std::string(not_from_bridge));
  }
  const auto& name = args->at("answer").get_ref<const std::string&>();
  if (args->contains("drop")) {
    parked_answers().drop(name, window.label);
    return respond.ok();
  }
  if (!args->contains("piece") || !args->at("piece").is_number_unsigned())
    return respond.fail(std::string(not_from_bridge));
  auto piece = parked_answers().piece(name, window.label, args->at("piece").get<std::size_t>());
  if (!piece) return respond.fail("the rest of the host's answer is no longer there");
  respond(Reply::encoded(std::move(*piece)));
}

void handle_message(Shell::Impl* impl, WebKitUserContentManager* ucm, JSCValue* value, PendingReply& pending,
                    Responder respond) {
  auto envelope = envelope_of(value);
  if (!envelope) {
    respond.fail(envelope.error());
    return;
  }
  const Window* window = impl->find_by_token(envelope.value().token, ucm);
  if (window == nullptr) {
    respond.fail(std::string(not_from_bridge));
    return;
  }
  if (envelope.value().name == parked_piece_request) return answer_piece(*window, envelope.value().payload, respond);
  if (envelope.value().name == download_piece_request) {
    const Json* args = std::get_if<Json>(&envelope.value().payload);
    if (args == nullptr || !args->is_object()) return respond.fail(std::string(not_from_bridge));
    return written_download_piece(*impl, *window, *args, text_beside(value), respond);
  }
  Invocation inv;
  inv.name = std::move(envelope.value().name);
  inv.payload = std::move(envelope.value().payload);
  inv.others_in_flight = envelope.value().others_in_flight;
  inv.caller = impl->caller_of(*window);
  if (inv.caller.local_origin) pending.parked_for = window->label;
  inv.respond = std::move(respond);
  impl->self->dispatch(std::move(inv));
}

gboolean on_script_message_with_reply(WebKitUserContentManager* ucm, JSCValue* value, WebKitScriptMessageReply* reply,
                                      gpointer data) {
  auto pending = pending_for(reply, value);
  handle_message(static_cast<Shell::Impl*>(data), ucm, value, *pending, responder_for(pending));
  end_handling(std::move(pending));
  return TRUE;
}

void on_one_way_message(WebKitUserContentManager* ucm, WebKitJavascriptResult* result, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  auto message = decode_json_of(webkit_javascript_result_get_js_value(result), decode_one_way);
  if (!message) return;
  const Window* window = impl->find_by_token(message.value().token, ucm);
  if (window == nullptr) return;
  auto it = impl->message_handlers.find(message.value().handler);
  if (it != impl->message_handlers.end()) it->second(window->label, message.value().message);
}

}  // namespace

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  // The signal is the view's own, so the answer goes to a page of this view and of no other.
  const char* message = webkit_script_dialog_get_message(dialog);
  const auto* window = static_cast<Window*>(data);
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_PROMPT || message == nullptr ||
      message != bridge_token_prompt) {
    // A dialog of the page's own: a native box that the automation sees as a user prompt.
    show_page_dialog(window->label, GTK_WINDOW(window->toplevel), dialog);
    return TRUE;
  }
  webkit_script_dialog_prompt_set_text(dialog, window->token.c_str());
  return TRUE;
}

Window* Shell::Impl::find_by_token(const std::string& token, WebKitUserContentManager* ucm) const {
  for (const auto& [label, w] : windows) {
    if (w->token == token) return w->channel == ucm ? w.get() : nullptr;
  }
  return nullptr;
}

Caller Shell::Impl::caller_of(const Window& window) const {
  Caller caller;
  caller.window_label = window.label;
  caller.webview_label = window.label;
  const char* uri = webkit_web_view_get_uri(window.view);
  caller.page_url = uri ? uri : "";
  caller.local_origin = is_app_url(caller.page_url);
  return caller;
}

GObjectPtr<WebKitUserContentManager> Shell::Impl::make_content_manager() {
  GObjectPtr<WebKitUserContentManager> ucm(webkit_user_content_manager_new());
  auto add_script = [&](const std::string& source, WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm.get(), script);
    webkit_user_script_unref(script);
  };
  add_script(bridge_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  for (const auto& service : services) {
    for (const auto& source : service.page_scripts) add_script(source, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm.get(), bridge_handler_name, nullptr);
  g_signal_connect(ucm.get(), (std::string("script-message-with-reply-received::") + bridge_handler_name).c_str(),
                   G_CALLBACK(on_script_message_with_reply), this);
  webkit_user_content_manager_register_script_message_handler(ucm.get(), one_way_handler_name);
  g_signal_connect(ucm.get(), (std::string("script-message-received::") + one_way_handler_name).c_str(),
                   G_CALLBACK(on_one_way_message), this);
  return ucm;
}

}  // namespace sanvelora::shell
