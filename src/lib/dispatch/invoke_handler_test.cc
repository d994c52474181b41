/*
 * Drives invoke_handler through a fixture that starts a real thread for each spawned task, and
 * checks which names are handled, whether the answer comes at once or from a task, and how errors
 * read. Each dispatch puts a promise behind the responder, so a test reads the reply from a future
 * whichever thread sent it. The suite's environment is set before the first test, and the threads
 * are joined when each test's fixture is destroyed.
 */
#include "lib/dispatch/invoke_handler.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "google/token_store.hh"
#include "google_maps/maps_commands.hh"

namespace sanvelora::dispatch {
namespace {

using shell::Bytes;
using shell::Invocation;
using shell::Json;
using shell::Reply;

// `handled` is what invoke_handler returned; when it is true for a task command, `reply` may still
// be on its way.
struct Outcome {
  bool handled = false;
  std::future<Reply> reply;
};

// Dispatches on a context whose tasks run on threads of their own, so that task commands really
// answer from elsewhere. No session bus is reachable and no default program is known, so the
// Google commands answer at once with the secret store's or the opener's error.
class Dispatcher : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto empty = std::filesystem::temp_directory_path() / "sanvelora-dispatch-test-empty";
    std::filesystem::create_directories(empty);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sanvelora-test-bus", 1);
    // The variables are pointed at an empty directory instead of being unset, because unset ones
    // fall back to the standard locations, where a real default program might be found.
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
      setenv(name, empty.c_str(), 1);
    }
  }

  ~Dispatcher() override {
    // Destroying a thread that is still joinable ends the process, so each one is joined before
    // `tasks_` goes away.
    for (auto& t : tasks_) t.join();
  }

  Outcome dispatch(std::string name, shell::Payload payload = Json::object()) {
    // Shared because a promise can only be moved, while the responder's closure must be copyable
    // along with the invocation that a task holds. The closure also keeps the promise alive after
    // dispatch has returned.
    auto promise = std::make_shared<std::promise<Reply>>();
    Outcome out;
    out.reply = promise->get_future();
    Invocation inv{std::move(name), std::move(payload), {}, shell::Responder([promise](Reply r) {
                     promise->set_value(std::move(r));
                   })};
    out.handled = invoke_handler(inv, ctx_);
    return out;
  }

  std::vector<std::thread> tasks_;
  // Taken while the fixture is built, on the same thread that later calls invoke_handler.
  std::thread::id main_thread_ = std::this_thread::get_id();
  DispatchContext ctx_{[this](std::function<void()> task) { tasks_.emplace_back(std::move(task)); }};
};

// The refused names differ from real ones by case, a trailing space or a missing end, so a lookup
// by prefix or without regard to case would fail here.
TEST_F(Dispatcher, RecognisesOnlyTheExactNames) {
  for (const char* name : {"Greet", "greet ", "gree", "backup_database_", "IS_WINDOWS", "", "sql.select"}) {
    EXPECT_FALSE(dispatch(name).handled) << name;
  }
  for (const char* name : {"greet", "is_windows", "read_file_bytes", "backup_database_before_migration",
                           "create_desktop_shortcut", "google_logout", "google_account_status", "google_start_login",
                           "google_create_calendar_event", "google_delete_calendar_event", "google_upload_drive_backup",
                           "google_places_autocomplete", "google_place_details", "google_geocode_address",
                           "google_reverse_geocode", "send_message", "list_messages", "submit_consent"}) {
    // The payload is an empty object, so commands with required arguments answer with an error,
    // while those without any, such as create_desktop_shortcut, really run. Only being handled and
    // answering at all counts here.
    auto out = dispatch(name);
    EXPECT_TRUE(out.handled) << name;
    out.reply.wait();
  }
}

TEST_F(Dispatcher, AtOnceCommandsAnswerBeforeReturning) {
  auto greet = dispatch("greet", Json{{"name", "Ana"}, {"extra", 1}});
  // A wait of zero seconds only polls: ready means the answer was set before dispatch returned.
  ASSERT_EQ(greet.reply.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  auto reply = greet.reply.get();
  EXPECT_EQ(reply.kind, Reply::Kind::Value);
  // rfind with position 0 can match only at the start, so this checks the beginning of the
  // greeting and leaves the rest open.
  EXPECT_EQ(reply.value.get<std::string>().rfind("Hello, Ana! ", 0), 0u);

  // is_windows never looks at its arguments, so an empty object, an unknown key and a raw byte
  // payload must all give the same answer.
  for (shell::Payload payload :
       {shell::Payload(Json::object()), shell::Payload(Json{{"x", 1}}), shell::Payload(Bytes{1, 2})}) {
    auto windows = dispatch("is_windows", payload);
    ASSERT_EQ(windows.reply.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(windows.reply.get().value, Json(true));
  }

  auto bad = dispatch("greet", Json{{"name", 3}}).reply.get();
  EXPECT_EQ(bad.kind, Reply::Kind::Error);
  EXPECT_EQ(bad.error, "invalid args `name` for command `greet`: invalid type: integer `3`, expected a string");
}

// The name is looked up before the arguments are read, so a command with bad arguments still
// counts as handled and its error arrives through the reply.
TEST_F(Dispatcher, TaskCommandsTakeTheirArgumentsInTheTask) {
  struct Case {
    const char* name;
    Json payload;
    std::string error;
  };
  // The rows also fix the order of the checks and what is accepted. For google_reverse_geocode a
  // text `lat` is reported as such, while the whole numbers 42 and 21 pass as coordinates and get
  // as far as the not_configured error. For send_message a null `phone` and an absent
  // `contactName` are let through, so the missing `body` is what gets reported; submit_consent
  // likewise passes over a null `clinicName` and stops at `email`.
  const Case cases[] = {
      {"google_reverse_geocode",
       {{"lat", "42.6"}, {"lng", 1}},
       "invalid args `lat` for command `google_reverse_geocode`: invalid type: string \"42.6\", expected f64"},
      {"google_reverse_geocode", {{"lat", 42}, {"lng", 21}}, std::string(google_maps::not_configured)},
      {"google_places_autocomplete", Json::object(),
       "invalid args `query` for command `google_places_autocomplete`: command google_places_autocomplete missing "
       "required key query"},
      {"google_upload_drive_backup",
       {{"filename", "b.json"}, {"jsonBytes", {1, 256}}},
       "invalid args `jsonBytes` for command `google_upload_drive_backup`: invalid value: integer `256`, expected u8"},
      {"send_message",
       {{"deviceId", "d"}, {"contactName", 5}, {"body", "b"}},
       "invalid args `contactName` for command `send_message`: invalid type: integer `5`, expected a string"},
      {"send_message",
       {{"deviceId", "d"}, {"phone", nullptr}},
       "invalid args `body` for command `send_message`: command send_message missing required key body"},
      {"list_messages",
       {{"deviceId", nullptr}},
       "invalid args `deviceId` for command `list_messages`: invalid type: null, expected a string"},
      {"submit_consent",
       {{"clinicName", "x"}},
       "invalid args `deviceId` for command `submit_consent`: command submit_consent missing required key deviceId"},
      {"submit_consent",
       {{"deviceId", "d"}, {"clinicName", nullptr}, {"email", true}},
       "invalid args `email` for command `submit_consent`: invalid type: boolean `true`, expected a string"},
  };
  for (const auto& c : cases) {
    auto out = dispatch(c.name, c.payload);
    // Must hold before the reply is fetched, since a command that was not handled has no answer to
    // wait for.
    ASSERT_TRUE(out.handled);
    auto reply = out.reply.get();
    EXPECT_EQ(reply.kind, Reply::Kind::Error) << c.name;
    EXPECT_EQ(reply.error, c.error) << c.name;
  }
}

TEST_F(Dispatcher, GoogleCommandsReachTheStoreAndTheOpener) {
  for (const char* name : {"google_account_status", "google_logout"}) {
    auto out = dispatch(name);
    // Both commands run at once, so their store error must be there as soon as dispatch returns.
    ASSERT_EQ(out.reply.wait_for(std::chrono::seconds(0)), std::future_status::ready) << name;
    auto reply = out.reply.get();
    EXPECT_EQ(reply.kind, Reply::Kind::Error) << name;
    EXPECT_FALSE(reply.error.empty());
    EXPECT_EQ(reply.error.find("not available"), std::string::npos) << reply.error;
    // Said to be the store's, so that the settings window can name the cause.
    EXPECT_TRUE(reply.error.starts_with(google::secret_store_failure)) << reply.error;
  }
  // The Drive and Calendar commands, arguments taken (the byte list as the envelope keeps it),
  // ask the store for the token.
  const std::pair<const char*, Json> online[] = {
      {"google_upload_drive_backup", {{"filename", "b.json"}, {"jsonBytes", Json::binary({123, 125})}}},
      {"google_create_calendar_event", {{"title", "T"}, {"startIso", "s"}, {"endIso", "e"}}},
      {"google_delete_calendar_event", {{"eventId", "ev"}}},
  };
  for (const auto& [name, payload] : online) {
    auto reply = dispatch(name, payload).reply.get();
    EXPECT_EQ(reply.kind, Reply::Kind::Error) << name;
    EXPECT_FALSE(reply.error.empty()) << name;
    EXPECT_EQ(reply.error.find("not available"), std::string::npos) << reply.error;
    // An error without "invalid args" shows that the arguments were accepted and the command
    // failed at a later step.
    EXPECT_EQ(reply.error.find("invalid args"), std::string::npos) << reply.error;
  }
  // This command has no `body` and sends its own reply, possibly from a further thread; get()
  // waits for it either way.
  auto login = dispatch("google_start_login").reply.get();
  EXPECT_EQ(login.kind, Reply::Kind::Error);
  EXPECT_FALSE(login.error.empty());
  EXPECT_EQ(login.error.find("not available"), std::string::npos) << login.error;
}

// The second reply is fetched first, so the test does not rely on the tasks finishing in the order
// they were started. The missing key must show up in the second answer, not in that of the call
// that supplied it.
TEST_F(Dispatcher, ConcurrentTasksEachGetTheirOwnAnswer) {
  auto first = dispatch("list_messages", Json{{"deviceId", "a"}});
  auto second = dispatch("list_messages", Json::object());
  EXPECT_NE(second.reply.get().error.find("missing required key deviceId"), std::string::npos);
  EXPECT_EQ(first.reply.get().kind, Reply::Kind::Error);
}

TEST_F(Dispatcher, ReadFileBytesAnswersRawBytesFromATask) {
  auto answered_on = std::make_shared<std::promise<std::thread::id>>();
  auto replied = std::make_shared<std::promise<Reply>>();
  // Built by hand instead of through dispatch(), because the responder has to note the thread it
  // is called on as well as the reply.
  Invocation inv{
      "read_file_bytes", Json{{"path", "/proc/self/stat"}}, {}, shell::Responder([answered_on, replied](Reply r) {
        answered_on->set_value(std::this_thread::get_id());
        replied->set_value(std::move(r));
      })};
  ASSERT_TRUE(invoke_handler(inv, ctx_));
  // The file is read off the calling (main) thread.
  EXPECT_NE(answered_on->get_future().get(), main_thread_);
  // The responder sets the thread id first and the reply second, so this may still wait a moment
  // after the id has arrived.
  auto reply = replied->get_future().get();
  // /proc files are regular files whose metadata says 0 bytes: the read still takes everything.
  ASSERT_EQ(reply.kind, Reply::Kind::Bytes);
  EXPECT_FALSE(reply.bytes.empty());
}

}  // namespace
}  // namespace sanvelora::dispatch
