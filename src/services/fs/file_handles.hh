#pragma once
// The files that pages opened through the file-system service, by resource id. Safe to use from any
// thread. A handle lives until the page closes it or the table is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "base/unique_fd.hh"

namespace sanvelora::fs_service {

class FileHandles {
 public:
  // Hands out resource ids. The shell may pass its own source so ids stay unique across every kind
  // of resource a page holds; by default ids count up from 1.
  using IdSource = std::function<std::uint32_t()>;

  explicit FileHandles(IdSource ids = {});
  FileHandles(const FileHandles&) = delete;
  FileHandles& operator=(const FileHandles&) = delete;

  std::uint32_t add(UniqueFd fd);
  // The open file under `rid`, or nullptr. The descriptor stays open while the caller holds it, even
  // if the page closes the resource meanwhile.
  std::shared_ptr<const UniqueFd> find(std::uint32_t rid) const;
  // Closes the file under `rid`; false when no file of ours has that id (it may be another kind).
  bool close(std::uint32_t rid);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  IdSource ids_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<const UniqueFd>> open_;
};

}  // namespace sanvelora::fs_service
