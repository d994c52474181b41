// The app scheme: the application's pages, served from the embedded asset table to every webview
// of the shell's one web context, and the files the user chose for a page (chosen_files.hh), read
// a range at a time on GIO's threads.
#include <libsoup/soup.h>

#include "shell/chosen_files.hh"
#include "shell/file_range_stream.hh"
#include "shell/shell_internal.hh"

namespace sanvelora::shell {

namespace {

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Answers with `stream` of `size` bytes and the headers given (Content-Type among them, which XHR
// and fetch read from the headers, not from the response's content type).
void finish_with(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size, guint status,
                 const std::string& content_type, std::initializer_list<std::pair<const char*, std::string>> extra) {
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, size));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  for (const auto& [name, value] : extra) soup_message_headers_append(headers, name, value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// A refusal the page can read: the status and one line of English.
void finish_with_status(WebKitURISchemeRequest* request, guint status, const std::string& text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  finish_with(request, stream.get(), static_cast<gint64>(text.size()), status, "text/plain; charset=utf-8", {});
}

// "/chosen-file/<token>": the file, or the range of it its Range header asks for, to the window it
// was chosen for and to no other.
void serve_chosen_file(Shell::Impl& impl, WebKitURISchemeRequest* request, std::string_view token) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const Window* window = view ? impl.find_by_view(view) : nullptr;
  const auto chosen = window ? chosen_files().find(token, window->label) : std::nullopt;
  if (!chosen) return finish_with_status(request, 404, "no file of that name was chosen for this window");
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method != nullptr && std::string_view(method) != "GET") {
    return finish_with_status(request, 405, "a chosen file is only read");
  }
  auto file = open_chosen(*chosen);
  if (!file) return finish_with_status(request, 409, file.error());
  SoupMessageHeaders* asked = webkit_uri_scheme_request_get_http_headers(request);
  const char* range_header = asked ? soup_message_headers_get_one(asked, "Range") : nullptr;
  const auto range =
      requested_range(range_header ? std::optional<std::string_view>(range_header) : std::nullopt, chosen->size);
  if (!range) return finish_with_status(request, 416, "the range lies outside the file");
  const std::uint64_t length = range->to - range->from;
  auto stream = file_range_stream(std::move(file).value(), range->from, range->to);
  const std::string size = std::to_string(chosen->size);
  if (!range->partial) {
    return finish_with(request, stream.get(), static_cast<gint64>(length), 200, "application/octet-stream",
                       {{"Accept-Ranges", "bytes"}, {"Content-Length", std::to_string(length)}});
  }
  const std::string content_range =
      "bytes " + std::to_string(range->from) + "-" + std::to_string(range->to - 1) + "/" + size;
  finish_with(
      request, stream.get(), static_cast<gint64>(length), 206, "application/octet-stream",
      {{"Accept-Ranges", "bytes"}, {"Content-Length", std::to_string(length)}, {"Content-Range", content_range}});
}

void serve_app_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !is_app_url(uri) || impl->config.assets == nullptr) {
    return finish_with_error(request, "not an address of this application");
  }
  const char* asked_path = webkit_uri_scheme_request_get_path(request);
  const std::string_view path = asked_path ? asked_path : "/";
  if (path.substr(0, chosen_file_path.size()) == chosen_file_path) {
    return serve_chosen_file(*impl, request, path.substr(chosen_file_path.size()));
  }
  auto served = serve_asset(*impl->config.assets, path);
  if (!served) return finish_with_error(request, "the interface is missing from this build");
  const auto size = static_cast<gint64>(served->bytes.size());
  GBytes* bytes = g_bytes_new(served->bytes.data(), served->bytes.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  finish_with(request, stream.get(), size, 200, served->content_type, {});
}

}  // namespace

void Shell::Impl::ensure_context() {
  if (context) return;
  context.reset(webkit_web_context_new());
  const std::string scheme(app_scheme);
  webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), serve_app_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  connect_downloads(*this);
}

}  // namespace sanvelora::shell
