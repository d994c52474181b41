#pragma once
// The updater host service. Its operations, for the main window:
//   updater.check {}                          -> null, or {currentVersion, version, date, body, rawJson, rid}
//   updater.download {rid, onEvent}           -> null once the package is in memory
//   updater.install {rid}                     -> null once the verified package has replaced the program
//   updater.download_and_install {rid, onEvent}
// `rid` is the handle that check answers for the update it found. While a package downloads, the
// channel `onEvent` receives {"event":"Started","data":{"contentLength":n|null}}, then
// {"event":"Progress","data":{"chunkLength":n}} per chunk, then {"event":"Finished"}.
// A package is installed only when its minisign signature verifies against the configured key;
// otherwise the installed program stays as it is. Network and file work runs on the service's own
// worker threads; the answers go through each invocation's responder.
#include <memory>

#include "services/updater/updater_settings.hh"
#include "shell/events.hh"
#include "shell/operation.hh"

namespace sanvelora::updater {

class Updater {
 public:
  Updater(UpdaterSettings settings, shell::EventSink& events);
  // Cancels running transfers and waits for the workers; unanswered requests fail.
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The operations refer to this service and must not be run once it is gone.
  shell::Operations operations();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sanvelora::updater
