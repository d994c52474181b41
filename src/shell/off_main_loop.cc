#include "shell/off_main_loop.hh"

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace sanvelora::shell {

namespace {

struct Job {
  GObjectPtr<GObject> held;
  std::function<void()> work;
  std::function<void()> done;
};

void work_on_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  static_cast<Job*>(data)->work();
  // From here the job is the main loop's: the worker touches it no more.
  g_task_return_boolean(task, TRUE);
}

// The task has neither source object nor anything to free, so that whichever thread lets go of
// it last, nothing of the job's goes with it there.
void job_done(GObject*, GAsyncResult*, gpointer data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  job->done();
}

}  // namespace

void run_off_main_loop(GObjectPtr<GObject> held, std::function<void()> work, std::function<void()> done) {
  auto job = std::make_unique<Job>(Job{std::move(held), std::move(work), std::move(done)});
  Job* running = job.get();
  GObjectPtr<GTask> task(g_task_new(nullptr, nullptr, job_done, job.release()));
  g_task_set_task_data(task.get(), running, nullptr);
  g_task_run_in_thread(task.get(), work_on_thread);
}

}  // namespace sanvelora::shell
