#include "shell/written_download.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_text.hh"
#include "shell/download_name.hh"

namespace sanvelora::shell {

namespace {

// Writes all of `bytes` at `offset`; the system's text on failure.
std::optional<std::string> write_at(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_text(errno);
    if (n == 0) return system_text(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return std::nullopt;
}

}  // namespace

WrittenDownload::WrittenDownload(const std::filesystem::path& folder, std::string suggested)
    : folder_(folder), suggested_(std::move(suggested)) {
  auto staged = stage_download(folder_, suggested_);
  if (!staged) {
    lose(staged.error(), 0);
    return;
  }
  staged_ = std::move(staged).value();
  // 0600 from the start; the private folder keeps it from other accounts meanwhile anyway.
  file_.reset(::open(staged_->file().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!file_.valid()) lose(system_text(errno), 0);
}

WrittenDownload::~WrittenDownload() {
  if (staged_) discard_download(*staged_);
}

void WrittenDownload::lose(std::string error, std::uint64_t needed) {
  if (failure_) return;
  failure_.emplace(std::move(error), needed);
  file_.reset();
}

void WrittenDownload::append(std::string_view bytes) {
  if (failure_) return;
  if (auto error = write_at(file_.get(), bytes, size_)) return lose(*error, size_ + bytes.size());
  size_ += bytes.size();
}

void WrittenDownload::overwrite(std::uint64_t offset, std::string_view bytes) {
  if (failure_) return;
  if (offset > size_ || bytes.size() > size_ - offset) {
    return lose("a piece was to be written past the end of what was written", size_);
  }
  if (auto error = write_at(file_.get(), bytes, offset)) lose(*error, size_);
}

DownloadOutcome WrittenDownload::finish(const std::string& name) {
  DownloadOutcome outcome;
  outcome.suggested_name = name;
  outcome.destination = unique_download_path(folder_, safe_file_name(name));
  if (finished_) {
    outcome.failure = DownloadFailure{DownloadProblem::other, "the download had already ended"};
    return outcome;
  }
  finished_ = true;
  // A late write error can surface only at the close.
  if (!failure_ && !file_.close_checked()) lose(system_text(errno), size_);
  if (!failure_ && staged_ && staged_->name != safe_file_name(name)) {
    // Renamed in its private folder, which stays locked until it is discarded.
    const std::string renamed = safe_file_name(name);
    if (::rename(staged_->file().c_str(), (staged_->staging / renamed).c_str()) != 0) {
      lose(system_text(errno), size_);
    } else {
      staged_->name = renamed;
    }
  }
  if (!failure_ && staged_) {
    auto published = publish_download(*staged_);
    if (published) {
      outcome.destination = std::move(published).value();
    } else {
      lose(published.error(), size_);
    }
  }
  if (failure_) {
    outcome.failure = explain_failure(folder_state(folder_), failure_->second, failure_->first);
  }
  // Only once the folder's room was looked at: what a failed download wrote counts against it.
  if (staged_) discard_download(*staged_);
  staged_.reset();
  return outcome;
}

}  // namespace sanvelora::shell
