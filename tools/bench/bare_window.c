/* The baselines of the start-up and bridge benchmarks: a bare WebKitGTK window, 800 x 600.
 *
 *   bench_bare_window            loads one static page and reports its first finished load on the
 *                                standard error stream.
 *   bench_bare_window --bridge [N]
 *                                loads a page that posts N script messages (default 10,000) one
 *                                after the other to a handler that answers each at once, awaiting
 *                                every answer, and prints the mean round trip in microseconds on
 *                                the standard output; then quits. This is the floor under any call
 *                                that a page makes to its native side. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char *static_page =
    "<!doctype html><html><head><title>bare</title></head><body><h1>Hello</h1></body></html>";

/* The page's clock is coarse (about 1 ms), so the whole loop is timed and divided. */
static const char *bridge_page_format =
    "<!doctype html><html><head><title>bare</title></head><body><script>"
    "(async () => {"
    "  const echo = window.webkit.messageHandlers.echo;"
    "  const n = %ld;"
    "  for (let i = 0; i < 100; i++) await echo.postMessage(i);"
    "  const start = performance.now();"
    "  for (let i = 0; i < n; i++) await echo.postMessage(i);"
    "  const us = ((performance.now() - start) * 1000) / n;"
    "  window.webkit.messageHandlers.done.postMessage(us);"
    "})();"
    "</script></body></html>";

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) fprintf(stderr, "bare: load-finished main\n");
}

static gboolean on_echo(WebKitUserContentManager *ucm, JSCValue *value, WebKitScriptMessageReply *reply,
                        gpointer data) {
  (void)ucm;
  (void)data;
  JSCValue *answer = jsc_value_new_number(jsc_value_get_context(value), jsc_value_to_double(value));
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

static gboolean on_done(WebKitUserContentManager *ucm, JSCValue *value, WebKitScriptMessageReply *reply,
                        gpointer data) {
  (void)ucm;
  (void)reply;
  (void)data;
  printf("%.2f\n", jsc_value_to_double(value));
  fflush(stdout);
  gtk_main_quit();
  return TRUE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  const gboolean bridge = argc > 1 && strcmp(argv[1], "--bridge") == 0;
  const long calls = bridge && argc > 2 ? strtol(argv[2], NULL, 10) : 10000;
  if (calls < 1) {
    fprintf(stderr, "bench_bare_window: the number of calls must be at least 1\n");
    return 2;
  }
  char *bridge_page = g_strdup_printf(bridge_page_format, calls);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget *view = NULL;
  if (bridge) {
    WebKitUserContentManager *ucm = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "echo", NULL);
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "done", NULL);
    g_signal_connect(ucm, "script-message-with-reply-received::echo", G_CALLBACK(on_echo), NULL);
    g_signal_connect(ucm, "script-message-with-reply-received::done", G_CALLBACK(on_done), NULL);
    view = webkit_web_view_new_with_user_content_manager(ucm);
    g_object_unref(ucm);
  } else {
    view = webkit_web_view_new();
  }
  WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), bridge ? bridge_page : static_page, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  g_free(bridge_page);
  return 0;
}
