/*
 * Runs a function on a new thread with a given stack size and blocks until it ends, passing name
 * and function through a struct on the caller's stack.
 */
#include "lib/startup/context_thread.hh"

#include <cstring>

namespace sanvelora::startup {

namespace {

struct Start {
  std::string name;
  std::function<void()> body;
};

void* thread_main(void* data) {
  auto* start = static_cast<Start*>(data);
  // Linux refuses names longer than 15 bytes outright, so a longer one is cut.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  // An exception leaving `body` would end the process, so `body` must catch its own.
  start->body();
  return nullptr;
}

struct Attributes {
  pthread_attr_t attr;
  Attributes() { pthread_attr_init(&attr); }
  ~Attributes() { pthread_attr_destroy(&attr); }
};

}  // namespace

Result<void> run_on_sized_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> body) {
  Attributes attributes;
  if (int rc = pthread_attr_setstacksize(&attributes.attr, stack_bytes); rc != 0) return fail(std::strerror(rc));
  Start start{name, std::move(body)};
  pthread_t thread;
  if (int rc = pthread_create(&thread, &attributes.attr, thread_main, &start); rc != 0) return fail(std::strerror(rc));
  // The thread reads `start` by pointer, so returning before the join would leave it with a dead
  // object.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace sanvelora::startup
