// Downloads the host writes from a page's pieces (written_download.hh), one after another on a
// thread of their own, so that neither a slow disk nor the sync of a large file holds the main
// loop; the window that began one is answered each piece and, at its end, told how it ended as it
// is told of WebKit's downloads (the event "download-ended").
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "base/random_hex.hh"
#include "base/serial_worker.hh"
#include "shell/download_outcome.hh"
#include "shell/envelope.hh"
#include "shell/payload_members.hh"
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

// A download's pieces handed over from another thread (the rows of a select) on their way to the
// writer: the giver waits while more than `most_queued` bytes are on their way, so that a table
// read faster than the disk takes it is not held whole, and learns once the download took no more.
class PieceQueue : public std::enable_shared_from_this<PieceQueue> {
 public:
  explicit PieceQueue(std::shared_ptr<WrittenDownload> download) : download_(std::move(download)) {}

  // From the giver's thread: false once a piece could not be written (nothing more is).
  bool push(std::string&& piece) {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return queued_ <= most_queued || lost_; });
    if (lost_) return false;
    queued_ += piece.size();
    lock.unlock();
    writer().post([this, self = shared_from_this(), piece = std::move(piece)] {
      download_->append(piece);
      std::lock_guard held(mutex_);
      queued_ -= piece.size();
      lost_ = download_->failed();
      drained_.notify_all();
    });
    return true;
  }

 private:
  static constexpr std::size_t most_queued = 4u << 20;

  std::shared_ptr<WrittenDownload> download_;
  std::mutex mutex_;
  std::condition_variable drained_;
  std::size_t queued_ = 0;
  bool lost_ = false;
};

// The pieces of a select's rows are about this long: a write each.
constexpr std::size_t rows_piece_bytes = 1u << 20;

// {"download", "rows": {"db", "query", "values", "depth"}}: the select's rows written at the end,
// on the window's own connection, for a page that may select there.
void download_rows(Shell::Impl& impl, const Window& window, const Json& rows, std::shared_ptr<WrittenDownload> download,
                   const Responder& respond) {
  if (!rows.is_object()) return respond.fail(std::string(not_from_bridge));
  auto db = text_argument(rows, "db");
  auto query = text_argument(rows, "query");
  auto depth = rows.find("depth");
  if (!db || !query || depth == rows.end() || !depth->is_number_unsigned() || depth->get<std::uint64_t>() > 64 ||
      (rows.contains("values") && !rows["values"].is_array())) {
    return respond.fail(std::string(not_from_bridge));
  }
  const Caller caller = impl.caller_of(window);
  const AccessDecision decision =
      impl.config.access ? impl.config.access("sql.select", caller) : AccessDecision{true, {}, {}, {}};
  if (!caller.local_origin || !decision.allowed) return respond.fail("this window may not read the database");
  if (!impl.download_rows) return respond.fail("rows cannot be written into a download here");
  auto queue = std::make_shared<PieceQueue>(download);
  DownloadRowsRequest request{window.label, std::move(*db), std::move(*query), rows.value("values", Json::array()),
                              depth->get<int>()};
  impl.download_rows(
      std::move(request), rows_piece_bytes, [queue](std::string&& piece) { return queue->push(std::move(piece)); },
      Responder([download, queue, respond](Reply reply) {
        // After the rows' last piece: the answer tells whether all of it was written.
        writer().post([download, reply = std::move(reply), respond] {
          if (download->failed()) return respond.ok(piece_answer(*download));
          if (reply.kind == Reply::Kind::Error) return respond.fail(reply.error);
          Json answer = piece_answer(*download);
          answer["rows"] = reply.value;
          respond.ok(answer);
        });
      }));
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
  if (args.contains("rows")) return download_rows(impl, window, args["rows"], download, respond);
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
