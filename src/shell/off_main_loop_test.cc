#include "shell/off_main_loop.hh"

#include <gtest/gtest.h>

#include <atomic>

namespace sanvelora::shell {
namespace {

struct Round {
  GThread* work_thread = nullptr;
  GThread* done_thread = nullptr;
  std::atomic<GThread*> let_go_thread{nullptr};
};

void on_let_go(gpointer data, GObject*) { static_cast<Round*>(data)->let_go_thread = g_thread_self(); }

// The worker's task and the main loop end their part of a job at nearly the same moment, so the
// thread an object is let go on is a matter of timing: many rounds show it.
TEST(OffMainLoop, WorksOnAWorkerAndEndsOnTheMainLoopWhereWhatItHeldIsLetGo) {
  GThread* main = g_thread_self();
  constexpr int rounds = 4000;
  int off_main = 0;
  for (int i = 0; i < rounds; ++i) {
    Round round;
    GObject* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_object_weak_ref(object, on_let_go, &round);
    // The job holds the only reference.
    run_off_main_loop(
        GObjectPtr<GObject>(object), [&round] { round.work_thread = g_thread_self(); },
        [&round] { round.done_thread = g_thread_self(); });
    const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (round.let_go_thread.load() == nullptr && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
    }
    ASSERT_NE(round.let_go_thread.load(), nullptr) << "round " << i << ": the object was never let go";
    ASSERT_NE(round.work_thread, main);
    ASSERT_EQ(round.done_thread, main);
    if (round.let_go_thread.load() != main) ++off_main;
  }
  EXPECT_EQ(off_main, 0) << "of " << rounds << " rounds, let go on the worker";
}

TEST(OffMainLoop, TakesAJobWithoutAnObject) {
  bool done = false;
  run_off_main_loop(
      nullptr, [] {}, [&done] { done = true; });
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace sanvelora::shell
