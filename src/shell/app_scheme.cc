// The app scheme: the application's pages, served from the embedded asset table to every webview
// of the shell's one web context.
#include <libsoup/soup.h>

#include "shell/shell_internal.hh"

namespace sanvelora::shell {

namespace {

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_app_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !is_app_url(uri) || impl->config.assets == nullptr) {
    return finish_with_error(request, "not an address of this application");
  }
  auto served = serve_asset(*impl->config.assets, webkit_uri_scheme_request_get_path(request));
  if (!served) return finish_with_error(request, "the interface is missing from this build");
  const auto size = static_cast<gint64>(served->bytes.size());
  GBytes* bytes = g_bytes_new(served->bytes.data(), served->bytes.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), served->content_type.c_str());
  // XHR and fetch read the type from the headers, not from the response's content type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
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
