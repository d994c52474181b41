// Downloads the host writes from a page's pieces (written_download.hh), one after another on a
// thread of their own, so that neither a slow disk nor the sync of a large file holds the main
// loop; the window that began one is answered each piece and, at its end, told how it ended as it
// is told of WebKit's downloads (the event "download-ended").
#include <map>

#include "base/random_hex.hh"
#include "base/serial_worker.hh"
#include "shell/download_outcome.hh"
#include "shell/envelope.hh"
#include "shell/shell_internal.hh"
#include "shell/written_download.hh"

namespace sanvelora::shell {

namespace {

// The one thread the downloads are written on, one job after another in the order given.
SerialWorker& writer() {
  static SerialWorker thread{"download-writer"};
  return thread;
}

struct Open {
  std::string owner;
  // Used on the writer thread only; the last job to hold it discards what was not published.
  std::shared_ptr<WrittenDownload> download;
};

// The downloads begun and not yet ended, by id; main thread only.
std::map<std::string, Open, std::less<>>& open_downloads() {
  static std::map<std::string, Open, std::less<>> downloads;
  return downloads;
}

Json piece_answer(const WrittenDownload& download) {
  return {{"written", download.size()}, {"failed", download.failed()}};
}

}  // namespace

void written_download_piece(Shell::Impl& impl, const Window& window, const Json& args,
                            std::shared_ptr<const std::string> text, const Responder& respond) {
  auto& downloads = open_downloads();
  if (args.contains("begin")) {
    if (!args["begin"].is_string()) return respond.fail(std::string(not_from_bridge));
    auto folder = download_folder();
    auto download =
        std::make_shared<WrittenDownload>(folder.value_or(std::filesystem::path()), args["begin"].get<std::string>());
    std::string id = random_hex(32);
    downloads[id] = Open{window.label, std::move(download)};
    return respond.ok({{"download", id}});
  }
  if (!args.contains("download") || !args["download"].is_string()) return respond.fail(std::string(not_from_bridge));
  const auto found = downloads.find(args["download"].get_ref<const std::string&>());
  if (found == downloads.end() || found->second.owner != window.label) {
    return respond.fail("the download is not open for this window");
  }
  std::shared_ptr<WrittenDownload> download = found->second.download;
  const std::string bytes_missing = "the piece of the download carried no text";
  if (args.contains("append")) {
    if (!text) return respond.fail(bytes_missing);
    return writer().post([download, text, respond] {
      download->append(*text);
      respond.ok(piece_answer(*download));
    });
  }
  if (args.contains("at")) {
    if (!text || !args["at"].is_number_unsigned()) return respond.fail(bytes_missing);
    const auto at = args["at"].get<std::uint64_t>();
    return writer().post([download, text, at, respond] {
      download->overwrite(at, *text);
      respond.ok(piece_answer(*download));
    });
  }
  if (args.contains("finish")) {
    if (!args["finish"].is_string()) return respond.fail(std::string(not_from_bridge));
    downloads.erase(found);
    const std::string name = args["finish"].get<std::string>();
    Shell* shell = impl.self;
    return writer().post([download, name, respond, shell, label = window.label] {
      const Json payload = download_ended_payload(download->finish(name));
      shell->emit(download_ended_event, payload, label);
      respond.ok(payload);
    });
  }
  if (args.contains("abort")) {
    downloads.erase(found);
    return writer().post([download, respond] { respond.ok(nullptr); });
  }
  respond.fail(std::string(not_from_bridge));
}

void forget_written_downloads(const std::string& label) {
  std::erase_if(open_downloads(), [&label](const auto& entry) {
    if (entry.second.owner != label) return false;
    // Dropped on the writer thread, after the pieces already given to it.
    writer().post([download = entry.second.download]() mutable { download.reset(); });
    return true;
  });
}

}  // namespace sanvelora::shell
