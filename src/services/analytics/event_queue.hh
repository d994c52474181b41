#pragma once
// The bounded queue of events waiting to be sent. When it is full the oldest event makes room for
// the new one: recent usage matters more than old, and memory stays bounded whatever the collector
// does. Safe to use from several threads.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "services/analytics/analytics_event.hh"

namespace sanvelora::analytics {

class EventQueue {
 public:
  explicit EventQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // Adds the event, dropping the oldest when full.
  void push(AnalyticsEvent event);
  // Removes and answers up to `max` of the oldest events, oldest first.
  std::vector<AnalyticsEvent> take(std::size_t max);

  std::size_t size() const;
  // Events dropped so far to make room.
  std::uint64_t dropped() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<AnalyticsEvent> events_;
  std::uint64_t dropped_ = 0;
};

}  // namespace sanvelora::analytics
