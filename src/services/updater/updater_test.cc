/*
 * Drives the updater's operations end to end against a loopback HTTP server, with packages signed
 * by the real minisign program. A test publishes a manifest and a package, may then replace what a
 * path serves, and invokes operations by name as the main window would. Answers come back through
 * a future, progress events through a recording sink, and the result is judged by the bytes of a
 * stand-alone program file in a temporary directory. Publishing must come before the check, and
 * the check before anything that needs a handle.
 */
#include "services/updater/updater.hh"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <mutex>

#include "base/http/testing/loopback_http_server.hh"
#include "base/testing/temp_dir.hh"
#include "services/updater/testing/minisign_tool.hh"

namespace sanvelora::updater {
namespace {

namespace fs = std::filesystem;
using http::testing::HttpResponse;
using shell::Json;
using shell::Reply;
using testing::SignatureForm;

struct SentEvent {
  std::string event;
  Json payload;
  std::optional<std::string> target;
};

// Keeps what the service emits. Events come from the service's worker threads while the test
// reads, so both sides take the mutex, and events() returns a copy that stays valid while more
// arrive.
class RecordingSink : public shell::EventSink {
 public:
  void emit(const std::string& event, const Json& payload, const std::optional<std::string>& target) override {
    std::lock_guard lock(mutex_);
    events_.push_back({event, payload, target});
  }
  std::vector<SentEvent> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<SentEvent> events_;
};

// What the fake update host serves, by path; changeable while it runs.
class Routes {
 public:
  void set(const std::string& path, HttpResponse response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
  }
  // A path that was never set answers 404, which is how a test gets a failing endpoint. The answer
  // is a copy, so a later set() doesn't change one already handed out.
  HttpResponse get(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(path);
    if (it == routes_.end()) return HttpResponse{404, "text/plain", "no such object"};
    return it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, HttpResponse> routes_;
};

constexpr char kManifestPath[] = "/storage/v1/object/public/updates/latest.json";
constexpr char kPackagePath[] = "/storage/v1/object/public/updates/sanvelora-linux-x86_64";
const std::string kInstalled = "installed program 1.13.0";

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below is
    // attempted without the tool that makes keys and signatures.
    if (!testing::minisign_available()) GTEST_SKIP() << "the minisign program is not installed";
    fs::create_directory(dir_ / "keys");
    // The program gets a directory of its own, so that counting the entries there shows whether an
    // installation left something behind.
    fs::create_directory(dir_ / "app");
    key_ = testing::make_minisign_key(dir_ / "keys");
    target_ = dir_ / "app" / "sanvelora";
    testing::write_file(target_, kInstalled);
    ::chmod(target_.c_str(), 0755);
    package_ = "new program 1.14.0\n";
    // The numbered lines make the content differ along its length, so a lost, repeated or swapped
    // chunk would show when the installed file is compared with the package.
    for (int i = 0; package_.size() < 300000; ++i) package_ += "line " + std::to_string(i) + "\n";
    testing::write_file(dir_ / "package", package_);
  }

  UpdaterSettings settings() {
    UpdaterSettings s;
    s.endpoints = {server_.url(kManifestPath)};
    s.pubkey = key_.configured_pubkey;
    s.current_version = "1.13.0";
    s.install_path = target_;
    // Both limits are shorter than the 30 seconds that invoke waits, so a silent server shows up
    // as the updater's own error and not as the test giving up.
    s.manifest_request.total_timeout = std::chrono::seconds(10);
    s.package_request.stall_timeout = std::chrono::seconds(10);
    return s;
  }

  // Built on first use, so a test can put an Updater with other settings into updater_ first.
  // Later calls get the same object, which must stay in place because handles from an earlier
  // check belong to it.
  Updater& updater() {
    if (!updater_) updater_ = std::make_unique<Updater>(settings(), sink_);
    return *updater_;
  }

  // Publishes `version` with a package whose signature is made over `signed_file`.
  void publish(const std::string& version, SignatureForm form = SignatureForm::Prehashed,
               const testing::MinisignKeyPair* signer = nullptr) {
    // The signature covers the package file on disk, not what the route serves, so a test can swap
    // the served bytes afterwards and get a mismatch. Without a signer the fixture's own key is
    // used, the one that settings() configures.
    std::string signature = testing::minisign_sign(signer ? *signer : key_, dir_ / "package", form);
    Json manifest = {
        {"version", version},
        {"notes", "Release notes"},
        {"pub_date", "2025-06-01T12:00:00Z"},
        {"platforms",
         {{"linux-x86_64", {{"signature", testing::base64(signature)}, {"url", server_.url(kPackagePath)}}}}}};
    routes_.set(kManifestPath, {200, "application/json", manifest.dump()});
    routes_.set(kPackagePath, {200, "application/octet-stream", package_});
    // Kept so that a test can compare the manifest with the rawJson that a check answers.
    manifest_ = manifest;
  }

  // Starts an operation as the main window would; the future holds its answer.
  std::future<Reply> start(const std::string& name, Json args = Json::object()) {
    // Shared with the responder, so the promise outlives this call and can be fulfilled later from
    // a worker thread.
    auto promise = std::make_shared<std::promise<Reply>>();
    auto future = promise->get_future();
    shell::Invocation inv;
    inv.name = name;
    inv.payload = std::move(args);
    inv.caller = {"main", "main", "app://localhost/index.html", true};
    inv.respond = shell::Responder([promise](Reply r) { promise->set_value(std::move(r)); });
    auto ops = updater().operations();
    auto op = std::find_if(ops.begin(), ops.end(), [&](const shell::Operation& o) { return o.key == name; });
    // EXPECT and not ASSERT, because the fatal form returns without a value and doesn't compile in
    // a function that returns one. The call below is therefore guarded separately.
    EXPECT_NE(op, ops.end()) << name;
    if (op != ops.end()) op->run(std::move(inv));
    return future;
  }

  Reply invoke(const std::string& name, Json args = Json::object()) {
    auto future = start(name, std::move(args));
    // The future comes from a promise and not from std::async, so giving up here doesn't block on
    // the answer that never came.
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      return Reply::fail("the test gave up waiting for " + name);
    return future.get();
  }

  // Runs a check that must find an update and returns its handle. Any other answer is recorded as
  // a test failure and gives 0.
  std::uint64_t check_rid() {
    Reply r = invoke("updater.check");
    EXPECT_EQ(r.kind, Reply::Kind::Value) << r.error;
    EXPECT_TRUE(r.value.is_object()) << r.value.dump();
    return r.value.is_object() ? r.value["rid"].get<std::uint64_t>() : 0;
  }

  void expect_installed_program_untouched() {
    EXPECT_EQ(testing::read_file(target_), kInstalled);
    // The directory held one entry after SetUp, so a count of 2 would mean that an extra file
    // stayed beside the program.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "app"), fs::directory_iterator()), 1)
        << "a temporary file was left beside the program";
  }

  // Members are destroyed in reverse order, and the order here matters: updater_ goes first and
  // waits for its workers, then the sink they emit to, then the server they fetch from, and only
  // then the routes that the server's handler reads.
  sanvelora::testing::TempDir dir_;
  testing::MinisignKeyPair key_;
  fs::path target_;
  std::string package_;
  Json manifest_;
  Routes routes_;
  http::testing::LoopbackHttpServer server_{
      [this](const http::testing::HttpRequest& r) { return routes_.get(r.target); }};
  RecordingSink sink_;
  std::unique_ptr<Updater> updater_;
};

class UpdaterBothSignatureForms : public UpdaterTest, public ::testing::WithParamInterface<SignatureForm> {};

// The whole successful path, run once for each signature form: check, download, verification,
// replacement of the program file and the events sent on the way.
TEST_P(UpdaterBothSignatureForms, ASignedNewerVersionIsFoundDownloadedVerifiedAndInstalled) {
  publish("1.14.0", GetParam());

  Reply check = invoke("updater.check");
  ASSERT_EQ(check.kind, Reply::Kind::Value) << check.error;
  ASSERT_TRUE(check.value.is_object()) << check.value.dump();
  EXPECT_EQ(check.value["currentVersion"], "1.13.0");
  EXPECT_EQ(check.value["version"], "1.14.0");
  EXPECT_EQ(check.value["date"], "2025-06-01T12:00:00Z");
  EXPECT_EQ(check.value["body"], "Release notes");
  EXPECT_EQ(check.value["rawJson"], manifest_);
  ASSERT_TRUE(check.value["rid"].is_number_unsigned());

  Reply done = invoke("updater.download_and_install", {{"rid", check.value["rid"]}, {"onEvent", 7}});
  ASSERT_EQ(done.kind, Reply::Kind::Value) << done.error;
  EXPECT_EQ(done.value, nullptr);

  EXPECT_EQ(testing::read_file(target_), package_);
  struct stat st {};
  ::stat(target_.c_str(), &st);
  // The mask drops the file type and keeps the permission, set-id and sticky bits. The replacement
  // must carry the 0755 that SetUp gave the old file, or the program could no longer be started.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "app"), fs::directory_iterator()), 1);

  // Started with the announced length, chunks adding up to the package, then Finished; all on the
  // caller's channel and window.
  auto events = sink_.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().payload, (Json{{"event", "Started"}, {"data", {{"contentLength", package_.size()}}}}));
  EXPECT_EQ(events.back().payload, (Json{{"event", "Finished"}}));
  std::size_t received = 0;
  // The first and last events were checked above, so only those between are visited: with 3 events
  // just index 1. Their number is left open, since it depends on how the transfer is split; only
  // the sum must match.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    ASSERT_EQ(events[i].payload["event"], "Progress") << events[i].payload.dump();
    received += events[i].payload["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(received, package_.size());
  for (const auto& e : events) {
    EXPECT_EQ(e.event, shell::channel_event("7"));
    EXPECT_EQ(e.target, "main");
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, UpdaterBothSignatureForms,
                         ::testing::Values(SignatureForm::Legacy, SignatureForm::Prehashed),
                         [](const auto& info) { return info.param == SignatureForm::Legacy ? "Legacy" : "Prehashed"; });

TEST_F(UpdaterTest, APackageWithOneByteChangedIsRefusedAndTheProgramStaysAsItWas) {
  publish("1.14.0");
  std::string tampered = package_;
  // Flipping a single bit leaves the length unchanged, so a comparison of sizes could not detect
  // it and the refusal has to come from the signature.
  tampered[tampered.size() / 3] ^= 0x20;
  // Must follow publish, which sets this route to the unchanged package.
  routes_.set(kPackagePath, {200, "application/octet-stream", tampered});

  Reply done = invoke("updater.download_and_install", {{"rid", check_rid()}, {"onEvent", "progress-1"}});
  ASSERT_EQ(done.kind, Reply::Kind::Error);
  EXPECT_EQ(done.error, "update installation failed: the update's signature does not match the downloaded file");
  expect_installed_program_untouched();
}

TEST_F(UpdaterTest, APackageSignedWithAnotherKeyIsRefused) {
  fs::create_directory(dir_ / "other");
  auto other = testing::make_minisign_key(dir_ / "other");
  // The signature fits the package here, but the key that made it isn't the configured one. The
  // error text has to tell this case from an altered file.
  publish("1.14.0", SignatureForm::Prehashed, &other);

  // No onEvent is given, so this also covers a download that nobody listens to.
  Reply done = invoke("updater.download_and_install", {{"rid", check_rid()}});
  ASSERT_EQ(done.kind, Reply::Kind::Error);
  EXPECT_NE(done.error.find("not with the trusted key"), std::string::npos) << done.error;
  expect_installed_program_untouched();
}

TEST_F(UpdaterTest, AnEqualOrOlderVersionIsNoUpdate) {
  // All four rank at or below the running 1.13.0: 1.12.9 loses on the minor number despite its
  // higher patch number, and a pre-release such as 1.13.0-rc.1 comes before its release in
  // semantic versioning.
  for (const char* version : {"1.13.0", "1.12.9", "1.13.0-rc.1", "0.9.0"}) {
    publish(version);
    Reply check = invoke("updater.check");
    ASSERT_EQ(check.kind, Reply::Kind::Value) << version << ": " << check.error;
    EXPECT_EQ(check.value, nullptr) << version;
  }
  // Four checks with one manifest request each make 4; a fetched package would raise the count.
  EXPECT_EQ(server_.requests().size(), 4u) << "only the manifest is fetched";
}

TEST_F(UpdaterTest, ADownloadWithoutAnnouncedLengthStartsWithNullAndStillInstalls) {
  publish("1.14.0");
  // The body is complete but its length isn't announced, so Started has to carry null and the end
  // of the body has to be recognised without it.
  routes_.set(kPackagePath, {200, "application/octet-stream", package_, /*send_content_length=*/false});

  Reply done = invoke("updater.download_and_install", {{"rid", check_rid()}, {"onEvent", 3}});
  ASSERT_EQ(done.kind, Reply::Kind::Value) << done.error;
  auto events = sink_.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().payload, (Json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  EXPECT_EQ(testing::read_file(target_), package_);
}

TEST_F(UpdaterTest, DownloadThenInstallAsTwoSteps) {
  publish("1.14.0");
  std::uint64_t rid = check_rid();

  // The handle is valid at this point, so the error must be about the missing package and not
  // about the handle.
  Reply early = invoke("updater.install", {{"rid", rid}});
  ASSERT_EQ(early.kind, Reply::Kind::Error);
  EXPECT_EQ(early.error, "the update has not been downloaded");

  Reply downloaded = invoke("updater.download", {{"rid", rid}, {"onEvent", 1}});
  ASSERT_EQ(downloaded.kind, Reply::Kind::Value) << downloaded.error;
  EXPECT_EQ(testing::read_file(target_), kInstalled) << "downloading alone installs nothing";

  Reply installed = invoke("updater.install", {{"rid", rid}});
  ASSERT_EQ(installed.kind, Reply::Kind::Value) << installed.error;
  EXPECT_EQ(testing::read_file(target_), package_);

  // The handle is still known after the installation, but its package is gone, so the answer is
  // the same as before the download.
  Reply again = invoke("updater.install", {{"rid", rid}});
  EXPECT_EQ(again.error, "the update has not been downloaded") << "the package is released once installed";
}

TEST_F(UpdaterTest, RequestsWithoutAValidHandleFail) {
  publish("1.14.0");
  struct Case {
    std::string op;
    Json args;
    std::string error;
  };
  // The first three are refused for their form: a missing rid, a string that isn't converted to a
  // number, and a negative number. 99 is well formed and fails only at the lookup, since no check
  // has handed it out.
  for (const Case& c : {Case{"updater.download_and_install", Json::object(), "rid must be the handle of an update"},
                        Case{"updater.download", {{"rid", "1"}}, "rid must be the handle of an update"},
                        Case{"updater.install", {{"rid", -1}}, "rid must be the handle of an update"},
                        Case{"updater.download_and_install", {{"rid", 99}}, "no update with handle 99"}}) {
    Reply r = invoke(c.op, c.args);
    ASSERT_EQ(r.kind, Reply::Kind::Error) << c.op << " " << c.args.dump();
    EXPECT_EQ(r.error, c.error);
  }
  expect_installed_program_untouched();
}

TEST_F(UpdaterTest, CheckFailuresAreReportedAsErrors) {
  routes_.set(kManifestPath, {503, "text/plain", "maintenance"});
  Reply unavailable = invoke("updater.check");
  ASSERT_EQ(unavailable.kind, Reply::Kind::Error);
  EXPECT_TRUE(unavailable.error.starts_with("update check failed: ")) << unavailable.error;
  EXPECT_NE(unavailable.error.find("503"), std::string::npos) << unavailable.error;

  // A status of 200 with a page in place of the manifest: the transfer succeeds, so the failure
  // has to come from reading the body.
  routes_.set(kManifestPath, {200, "text/html", "<html>captive portal</html>"});
  Reply garbled = invoke("updater.check");
  EXPECT_EQ(garbled.error, "update check failed: the update manifest is not a JSON object");

  UpdaterSettings down = settings();
  // Nothing listens on this port, so the connection itself fails and there is no HTTP status to
  // report.
  down.endpoints = {"http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port()) + "/latest.json"};
  updater_ = std::make_unique<Updater>(down, sink_);
  Reply unreachable = invoke("updater.check");
  ASSERT_EQ(unreachable.kind, Reply::Kind::Error);
  EXPECT_TRUE(unreachable.error.starts_with("update check failed: ")) << unreachable.error;
}

TEST_F(UpdaterTest, AnOversizedManifestAndARedirectToPlainHttpAreRefused) {
  publish("1.14.0");
  // The limit is 1 << 20 = 1048576 bytes, and this body has 1048577, the smallest size that must
  // be refused.
  routes_.set(kManifestPath, {200, "application/json", std::string(max_manifest_bytes + 1, ' ')});
  Reply oversized = invoke("updater.check");
  EXPECT_EQ(oversized.error, "update check failed: the answer is larger than the limit of 1 MiB");

  // Puts a valid manifest back, so that following the redirect would find an update and the test
  // would notice.
  publish("1.14.0");
  http::testing::LoopbackHttpServer secure(
      [this](const http::testing::HttpRequest&) {
        HttpResponse moved{302, "text/plain", "moved"};
        moved.headers.push_back("Location: " + server_.url(kManifestPath));
        return moved;
      },
      http::testing::LoopbackHttpServer::Transport::Tls);
  UpdaterSettings s = settings();
  s.endpoints = {secure.url(kManifestPath)};
  // The server's own certificate is trusted for this request, so the TLS handshake succeeds and
  // the redirect is what gets refused.
  s.manifest_request.trusted_certificates = secure.certificate_file();
  updater_ = std::make_unique<Updater>(s, sink_);
  const std::size_t requests_before = server_.requests().size();
  Reply downgraded = invoke("updater.check");
  EXPECT_EQ(downgraded.error,
            "update check failed: refused a redirect from https to plain http (" + server_.url(kManifestPath) + ")");
  // An unchanged count shows that the plain server was never contacted, not merely that its answer
  // was dropped.
  EXPECT_EQ(server_.requests().size(), requests_before);
}

TEST_F(UpdaterTest, TheNextEndpointIsTriedWhenOneFails) {
  publish("1.14.0");
  UpdaterSettings s = settings();
  // Nothing is published under this path, so the first endpoint answers 404 and the check has to
  // go on to the second.
  s.endpoints.insert(s.endpoints.begin(), server_.url("/missing/latest.json"));
  updater_ = std::make_unique<Updater>(s, sink_);
  Reply check = invoke("updater.check");
  ASSERT_EQ(check.kind, Reply::Kind::Value) << check.error;
  EXPECT_EQ(check.value["version"], "1.14.0");
}

TEST_F(UpdaterTest, AMissingPackageFailsTheDownloadAndInstallsNothing) {
  publish("1.14.0");
  routes_.set(kPackagePath, {404, "text/plain", "gone"});
  Reply done = invoke("updater.download_and_install", {{"rid", check_rid()}, {"onEvent", 2}});
  ASSERT_EQ(done.kind, Reply::Kind::Error);
  EXPECT_TRUE(done.error.starts_with("update download failed: ")) << done.error;
  // Finished would tell the page that the package had arrived. The loop demands no events at all,
  // so it also passes when none were sent.
  for (const auto& e : sink_.events()) EXPECT_NE(e.payload["event"], "Finished");
  expect_installed_program_untouched();
}

TEST_F(UpdaterTest, ClosingTheServiceCancelsAStalledDownload) {
  publish("1.14.0");
  // The server's delay of 30 seconds and the stall timeout of 10 are both longer than the 5
  // seconds allowed below, so only a cancellation can end the download in time.
  routes_.set(kPackagePath, {200, "application/octet-stream", package_, true, std::chrono::seconds(30)});
  std::uint64_t rid = check_rid();

  auto future = start("updater.download_and_install", {{"rid", rid}});
  // The manifest is request 1 and the package request 2. Waiting for the second makes sure that
  // the transfer is under way before the service is closed.
  ASSERT_TRUE(server_.wait_for_requests(2, std::chrono::seconds(5)));

  Reply busy = invoke("updater.download", {{"rid", rid}});
  EXPECT_EQ(busy.error, "the update is already being downloaded or installed");

  auto started = std::chrono::steady_clock::now();
  // Runs the destructor, which cancels the transfer and waits for the workers. The pending answer
  // must therefore be there as soon as this returns.
  updater_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  ASSERT_EQ(future.wait_for(std::chrono::seconds(1)), std::future_status::ready);
  Reply r = future.get();
  EXPECT_EQ(r.kind, Reply::Kind::Error);
  EXPECT_EQ(r.error, "update download failed: the request was cancelled");
  expect_installed_program_untouched();
}

}  // namespace
}  // namespace sanvelora::updater
