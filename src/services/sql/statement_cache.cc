/*
 * Keeps prepared statements in a hash map and stamps each with a counter that rises on every keep
 * and every successful find, so the entry with the smallest stamp is the one used longest ago.
 */
#include "services/sql/statement_cache.hh"

#include <algorithm>
#include <utility>

namespace sanvelora::sql {

StatementCache::Kept* StatementCache::find(const std::string& key) {
  auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  found->second.used = ++clock_;
  // Points into the map's node, so it outlives a rehash but not the eviction of this entry by a
  // later keep.
  return &found->second.kept;
}

StatementCache::Kept& StatementCache::keep(std::string key, Kept kept) {
  if (capacity_ > 0 && entries_.size() >= capacity_) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    entries_.erase(oldest);
  }
  auto [it, added] = entries_.insert_or_assign(std::move(key), Entry{std::move(kept), ++clock_});
  (void)added;
  return it->second.kept;
}

}  // namespace sanvelora::sql
