// Downloads a page starts (saving a backup file): into the download folder, never over a file.
#include <cstdio>
#include <filesystem>

#include "lib/base/app_paths.hh"
#include "shell/download_name.hh"
#include "shell/shell_internal.hh"

namespace sanvelora::shell {

namespace {

gboolean decide_download_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto folder = paths::user_dir("DOWNLOAD");
  if (!folder) {
    if (const char* home = g_get_home_dir()) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(home) / "Downloads", ec);
      folder = std::filesystem::path(home) / "Downloads";
    }
  }
  if (!folder) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const auto target = unique_download_path(*folder, suggested ? suggested : "download");
  GCharPtr uri(g_filename_to_uri(target.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_download_failed(WebKitDownload*, GError* error, gpointer) {
  std::fprintf(stderr, "sanvelora: download failed: %s\n", error ? error->message : "unknown error");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_download_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
}

}  // namespace

void connect_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace sanvelora::shell
