// Downloads a page starts (a backup file, a patient history): into the download folder, never over
// a file, readable by the user alone (staged_download.hh), and the page that started one is told
// how it ended (download_outcome.hh).
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/app_paths.hh"
#include "shell/download_name.hh"
#include "shell/download_outcome.hh"
#include "shell/off_main_loop.hh"
#include "shell/shell_internal.hh"
#include "shell/staged_download.hh"

namespace sanvelora::shell {

namespace {

// What the host knows of one download until it ends; kept on the download object itself.
struct DownloadRecord {
  Shell::Impl* impl = nullptr;
  // The window whose page started the download; none when WebKit names no view.
  std::optional<std::string> window;
  DownloadOutcome outcome;
  std::optional<std::string> own_error;     // why the host itself cancelled the download
  std::optional<std::string> webkit_error;  // why WebKit says it failed
  // The private folder WebKit writes the file in; none when it could not be made, and why.
  std::optional<StagedDownload> staged;
  std::optional<std::string> staging_error;
  // Where the file was moved once complete and synced, or why it was not.
  std::optional<Result<std::filesystem::path>> published;
  bool told = false;
};

constexpr const char* record_key = "sanvelora-download";

std::optional<std::filesystem::path> download_folder() {
  if (auto folder = paths::user_dir("DOWNLOAD")) return folder;
  const char* home = g_get_home_dir();
  if (home == nullptr) return std::nullopt;
  // A failure to make the folder shows as the download's own failure to write there.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(home) / "Downloads", ec);
  return std::filesystem::path(home) / "Downloads";
}

gboolean decide_download_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* record = static_cast<DownloadRecord*>(data);
  record->outcome.suggested_name = suggested ? suggested : "";
  auto folder = download_folder();
  if (!folder) {
    record->own_error = "no download folder could be found";
    webkit_download_cancel(download);
    return TRUE;
  }
  const std::string name = suggested ? suggested : "download";
  // Where it is meant to go, as the page is told if it fails; the name is settled when it is moved there.
  record->outcome.destination = unique_download_path(*folder, name);
  auto staged = stage_download(*folder, name);
  if (!staged) {
    record->staging_error = staged.error();
    webkit_download_cancel(download);
    return TRUE;
  }
  record->staged = std::move(staged).value();
  GCharPtr uri(g_filename_to_uri(record->staged->file().c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_download_failed(WebKitDownload*, GError* error, gpointer data) {
  auto* record = static_cast<DownloadRecord*>(data);
  const std::string reason = error && error->message ? error->message : "unknown error";
  std::fprintf(stderr, "sanvelora: download failed: %s\n", reason.c_str());
  record->webkit_error = reason;
}

// The size of the whole file, as announced; else what had arrived when it failed.
std::uint64_t download_size(WebKitDownload* download) {
  if (WebKitURIResponse* response = webkit_download_get_response(download)) {
    if (const guint64 length = webkit_uri_response_get_content_length(response); length > 0) return length;
  }
  return webkit_download_get_received_data_length(download);
}

// Tells the page how the download ended, once its file is where it belongs or it failed.
void tell_download_ended(WebKitDownload* download, DownloadRecord* record, std::optional<std::string> error) {
  auto& destination = record->outcome.destination;
  if (record->own_error) {
    record->outcome.failure = DownloadFailure{DownloadProblem::other, *record->own_error};
  } else if (error && destination) {
    const FolderState folder = folder_state(destination->parent_path());
    record->outcome.failure = explain_failure(folder, download_size(download), *error);
  } else if (error) {
    record->outcome.failure = DownloadFailure{DownloadProblem::other, *error};
  }
  // Only once the folder's room was looked at: what a failed download wrote counts against it.
  if (record->staged) discard_download(*record->staged);
  record->impl->self->emit(download_ended_event, download_ended_payload(record->outcome), record->window);
}

// Once the file is published, or could not be, back on the main loop.
void on_published(WebKitDownload* download, DownloadRecord* record) {
  std::optional<std::string> error;
  if (record->published && record->published->ok()) {
    record->outcome.destination = std::move(*record->published).value();
  } else if (record->published) {
    error = record->published->error();
  }
  tell_download_ended(download, record, std::move(error));
}

// WebKit ends every download with "finished", after "failed" when it failed.
void on_download_finished(WebKitDownload* download, gpointer data) {
  auto* record = static_cast<DownloadRecord*>(data);
  if (record->told) return;
  record->told = true;
  // WebKit's own reason for a download the host cancelled says only that it was cancelled.
  std::optional<std::string> error = record->staging_error ? record->staging_error : record->webkit_error;
  if (!record->own_error && !error && record->staged) {
    // Syncing a large file can take seconds, which the windows must not wait out. The job holds
    // the download, and with it the record, until on_published has run; until then only the
    // worker touches the record's staged download.
    run_off_main_loop(
        retain(G_OBJECT(download)), [record] { record->published = publish_download(*record->staged); },
        [download, record] { on_published(download, record); });
    return;
  }
  tell_download_ended(download, record, std::move(error));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  auto record = std::make_unique<DownloadRecord>();
  record->impl = impl;
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    if (const Window* window = impl->find_by_view(view)) record->window = window->label;
  }
  DownloadRecord* held = record.get();
  g_object_set_data_full(G_OBJECT(download), record_key, record.release(),
                         [](gpointer p) { delete static_cast<DownloadRecord*>(p); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_download_destination), held);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), held);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), held);
}

}  // namespace

void connect_downloads(Shell::Impl& impl) {
  g_signal_connect(impl.context.get(), "download-started", G_CALLBACK(on_download_started), &impl);
}

}  // namespace sanvelora::shell
