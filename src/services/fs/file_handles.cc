/*
 * Keeps a locked table from resource ids to shared file descriptors. A lookup hands out a share,
 * so removing an entry closes the file only once its last user is done.
 */
#include "services/fs/file_handles.hh"

namespace sanvelora::fs_service {

FileHandles::FileHandles(IdSource ids) : ids_(std::move(ids)) {}

std::uint32_t FileHandles::add(UniqueFd fd) {
  auto shared = std::make_shared<const UniqueFd>(std::move(fd));
  std::lock_guard lock(mutex_);
  std::uint32_t rid = 0;
  // The source runs with the mutex held, so it must not call back into this table.
  if (ids_) {
    rid = ids_();  // the shell's source answers for uniqueness
  } else {
    // Zero and ids still in use are passed over once the counter has wrapped round.
    do rid = next_++;
    while (rid == 0 || open_.count(rid) != 0);
  }
  open_[rid] = std::move(shared);
  return rid;
}

std::shared_ptr<const UniqueFd> FileHandles::find(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = open_.find(rid);
  return it == open_.end() ? nullptr : it->second;
}

bool FileHandles::close(std::uint32_t rid) {
  // Declared before the lock and so destroyed after the unlock: a slow close does not hold up
  // other threads.
  std::shared_ptr<const UniqueFd> closing;  // released outside the lock
  std::lock_guard lock(mutex_);
  auto it = open_.find(rid);
  if (it == open_.end()) return false;
  closing = std::move(it->second);
  open_.erase(it);
  return true;
}

std::size_t FileHandles::size() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

}  // namespace sanvelora::fs_service
