/*
 * Works out why a download failed and puts its outcome into JSON. folder_state samples the folder,
 * explain_failure weighs that sample against the size needed, and download_ended_payload writes
 * the resulting failure out for the page.
 */
#include "shell/download_outcome.hh"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sanvelora::shell {

namespace {

const char* problem_name(DownloadProblem problem) {
  switch (problem) {
    case DownloadProblem::no_space: return "no-space";
    case DownloadProblem::not_writable: return "not-writable";
    case DownloadProblem::other: return "other";
  }
  return "other";
}

}  // namespace

nlohmann::json download_ended_payload(const DownloadOutcome& outcome) {
  nlohmann::json payload = {{"suggestedName", outcome.suggested_name}, {"saved", !outcome.failure.has_value()}};
  // This depends on the destination alone, so a failed download still names the file it was meant
  // to become.
  payload["file"] = outcome.destination ? nlohmann::json(outcome.destination->filename().string()) : nullptr;
  payload["folder"] = outcome.destination ? nlohmann::json(outcome.destination->parent_path().string()) : nullptr;
  if (!outcome.failure) {
    payload["reason"] = nullptr;
    payload["error"] = nullptr;
  } else {
    payload["reason"] = problem_name(outcome.failure->problem);
    payload["error"] = outcome.failure->error.empty() ? "unknown error" : outcome.failure->error;
  }
  return payload;
}

FolderState folder_state(const std::filesystem::path& folder) {
  FolderState state;
  // errno is read at once, before statvfs can overwrite it.
  if (::access(folder.c_str(), W_OK) != 0) state.write_error = errno;
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) == 0) {
    // Both factors are widened before multiplying, so the product is not cut to a narrower type.
    state.free_bytes = static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
  }
  return state;
}

DownloadFailure explain_failure(const FolderState& state, std::uint64_t needed_bytes, const std::string& reason) {
  if (state.write_error != 0) {
    return {DownloadProblem::not_writable,
            std::string("the folder cannot be written to: ") + std::strerror(state.write_error)};
  }
  // Zero room needs its own test: with an unknown size the comparison would be 0 < 0, which is
  // false.
  if (state.free_bytes && (*state.free_bytes == 0 || *state.free_bytes < needed_bytes)) {
    std::string error = "not enough free space: " + std::to_string(*state.free_bytes) + " bytes free";
    if (needed_bytes > 0) error += ", " + std::to_string(needed_bytes) + " needed";
    return {DownloadProblem::no_space, error};
  }
  return {DownloadProblem::other, reason};
}

}  // namespace sanvelora::shell
