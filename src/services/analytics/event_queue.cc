/*
 * Guards the deque and the drop count with one mutex, taken in each method.
 */
#include "services/analytics/event_queue.hh"

namespace sanvelora::analytics {

void EventQueue::push(AnalyticsEvent event) {
  std::lock_guard lock(mutex_);
  // Removing one event is enough: the capacity is at least 1 and the size never exceeds it.
  if (events_.size() >= capacity_) {
    events_.pop_front();
    ++dropped_;
  }
  events_.push_back(std::move(event));
}

std::vector<AnalyticsEvent> EventQueue::take(std::size_t max) {
  std::lock_guard lock(mutex_);
  std::size_t n = std::min(max, events_.size());
  std::vector<AnalyticsEvent> batch(std::make_move_iterator(events_.begin()),
                                    std::make_move_iterator(events_.begin() + static_cast<std::ptrdiff_t>(n)));
  // The moved-from events go under the same lock, so no other thread sees them.
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
  return batch;
}

std::size_t EventQueue::size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

std::uint64_t EventQueue::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace sanvelora::analytics
