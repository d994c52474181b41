/*
 * Drives Protocol::handle with hand-built HTTP requests and no socket, and checks both the answer
 * and what reached a FakeBrowser. A test sets the fake's fields, such as its page function, open
 * windows or open prompt, sends commands through the fixture, then reads back the calls the fake
 * recorded. The fixture runs the io_context on the test's own thread until the answer arrives, so
 * commands go strictly one after another. Session commands carry the id from a new-session answer
 * in their path, and as one session is open at a time, a test that needs another must delete the
 * first.
 */
#include "services/webdriver/protocol.hh"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <atomic>
#include <thread>

#include "services/webdriver/testing/fake_browser.hh"

namespace sanvelora::webdriver {
namespace {

using Json = nlohmann::json;
using testing::FakeBrowser;

// Status 0 and a null body stand for a request that got no answer, so a check for a real status
// fails on it.
struct Answer {
  int status = 0;
  Json body;
  // A missing "value" member reads as null. The body itself must be a JSON object, because value()
  // of nlohmann::json throws on any other kind.
  Json value() const { return body.value("value", Json()); }
  // Gives "" when the value is no object or has no "error" member, so tests can compare with "" to
  // say that a command succeeded.
  std::string error() const { return value().is_object() ? value().value("error", std::string()) : std::string(); }
};

// GoogleTest builds a new fixture for each TEST_F, so sessions, windows and recorded calls do not
// carry over from one test to the next. Within a test they do, and loops over cases have to allow
// for that.
class ProtocolTest : public ::testing::Test {
 protected:
  // Declared before the protocol, which is constructed from io and browser. Members are destroyed
  // in reverse order, so both also outlive it.
  asio::io_context io;
  FakeBrowser browser;
  Protocol protocol{browser, io, ServerIdentity{"1.13.0"}};
  // Set by send() before each request; the answer callback compares its own thread with it.
  std::thread::id io_thread;

  // Blocks until the answer callback has run or ten seconds have passed. The request carries no
  // headers, so nothing here depends on Host or Origin.
  Answer send(const std::string& method, const std::string& path, const std::string& body = "") {
    HttpRequest r;
    r.method = method;
    r.target = path;
    r.version = "HTTP/1.1";
    r.body = body;
    std::optional<HttpResponse> out;
    // Keeps the io_context from running out of work while an answer is still due from another
    // thread or a timer. Without it the context would stop, and a handler posted later would not
    // run.
    auto guard = asio::make_work_guard(io);
    // The context stops once an earlier send() has dropped its guard and no work is left, and a
    // stopped context runs nothing until it is restarted.
    io.restart();
    io_thread = std::this_thread::get_id();
    protocol.handle(r, [&](HttpResponse response) {
      EXPECT_EQ(std::this_thread::get_id(), io_thread) << "answered off the io thread";
      out = std::move(response);
    });
    // Each wait lasts at most 100 ms, so the deadline is looked at even when no handler becomes
    // ready.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!out && std::chrono::steady_clock::now() < deadline) io.run_one_for(std::chrono::milliseconds(100));
    if (!out) {
      ADD_FAILURE() << method << " " << path << " got no answer";
      return {};
    }
    Answer a;
    a.status = out->status;
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing here.
    a.body = Json::parse(out->body, nullptr, false);
    return a;
  }
  Answer post(const std::string& path, const Json& body) { return send("POST", path, body.dump()); }

  // Opens a session with the plainest matching capabilities and returns its id. A refusal is
  // recorded as a failure but does not stop the test; the id is then empty if the answer's value
  // has no sessionId.
  std::string open_session() {
    auto a = post(
        "/session",
        Json{{"capabilities", {{"alwaysMatch", {{"browserName", "sanvelora"}}}, {"firstMatch", {Json::object()}}}}});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.value().value("sessionId", std::string());
  }

  // Makes the page answer `value` to every operation.
  void page_answers(const Json& value) {
    // The value is captured by copy, since the fake calls this function after page_answers() has
    // returned. A page reply is JSON text with the result under "value".
    browser.page = [value](const FakeBrowser::PageCall&) {
      return Result<std::string, Failure>(Json{{"value", value}}.dump());
    };
  }
};

// Follows "ready" through a session's life: true, false while the session is open, and true again
// after the delete, from when the old id is refused.
TEST_F(ProtocolTest, ServesOneSessionAtATimeAndStatusSaysWhetherANewOneCanStart) {
  EXPECT_EQ(send("GET", "/status").value()["ready"], true);
  const std::string id = open_session();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(send("GET", "/status").value()["ready"], false);

  // Sent while the first session is still open; the refusal must leave that session usable, as the
  // delete below shows.
  auto second = post("/session", Json{{"capabilities", Json::object()}});
  EXPECT_EQ(second.status, 500);
  EXPECT_EQ(second.error(), "session not created");

  EXPECT_EQ(send("DELETE", "/session/" + id).status, 200);
  EXPECT_EQ(send("GET", "/status").value()["ready"], true);
  EXPECT_EQ(send("GET", "/session/" + id + "/title").error(), "invalid session id");
}

// The main window is listed second and is still loading, so the test also shows that a session
// starts in "main" and not simply in the first window.
TEST_F(ProtocolTest, ANewSessionWaitsForTheMainWindowToFinishLoading) {
  browser.open_windows = {{"settings", "", "", false}, {"main", "", "", true}};
  // Runs with the number of the window query. Queries 1 to 3 see "main" loading and the fourth
  // sees it done, so an answer after fewer than four would have come too early.
  browser.before_windows = [this](int call) {
    if (call == 4) browser.open_windows[1].loading = false;
  };
  const std::string id = open_session();
  EXPECT_GE(browser.windows_calls, 4);
  EXPECT_EQ(send("GET", "/session/" + id + "/window").value(), "main");
}

TEST_F(ProtocolTest, CommandsOfAnotherSessionAreRefused) {
  // A session is open, so the refusal below is about the wrong id and not about there being no
  // session.
  open_session();
  auto a = send("GET", "/session/not-this-one/url");
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.error(), "invalid session id");
}

// All cases share one session, so each refusal must also leave it fit for the next request.
TEST_F(ProtocolTest, AnswersUnknownPathsMethodsAndBodiesWithTheirErrors) {
  const std::string id = open_session();
  struct Case {
    const char* method;
    std::string path;
    std::string body;
    int status;
    const char* error;
  };
  // An unknown path is 404, while a known path with the wrong method is 405. The other rows fail
  // on the body: not JSON, not an object, a member of the wrong kind, a number out of range, an
  // unsupported choice, or a cookie without its value.
  const Case cases[] = {
      {"GET", "/nothing/here", "", 404, "unknown command"},
      {"PUT", "/session/" + id + "/url", "{}", 405, "unknown method"},
      {"POST", "/session/" + id + "/url", "not json", 400, "invalid argument"},
      {"POST", "/session/" + id + "/url", "[1]", 400, "invalid argument"},
      {"POST", "/session/" + id + "/url", "{\"url\":5}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/timeouts", "{\"implicit\":-1}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/element", "{\"using\":\"id\",\"value\":\"x\"}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/execute/sync", "{\"script\":\"return 1\",\"args\":{}}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/se/log", "{\"type\":\"server\"}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/window/rect", "{\"width\":-1}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/print", "{\"scale\":5}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/cookie", "{\"cookie\":{\"name\":\"a\"}}", 400, "invalid argument"},
      {"POST", "/session/" + id + "/window/rect", "{\"x\":\"left\"}", 400, "invalid argument"},
  };
  for (const auto& c : cases) {
    auto a = send(c.method, c.path, c.body);
    EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(a.error(), c.error) << c.method << " " << c.path << " " << c.body;
  }
  // Arguments have to be checked before the browser is asked for anything, so a refused command
  // has no side effect.
  EXPECT_TRUE(browser.page_calls.empty()) << "a refused command reached the page";
  EXPECT_TRUE(browser.navigations.empty());
}

// The page finds nothing on tries 1 and 2 and one element on try 3, so a 200 answer proves that
// the search was repeated within the 5000 ms allowed.
TEST_F(ProtocolTest, FindingKeepsTryingForTheImplicitWaitTime) {
  const std::string id = open_session();
  int tries = 0;
  browser.page = [&tries](const FakeBrowser::PageCall&) {
    ++tries;
    // The page replies with an array even when one element is wanted; the command answers with the
    // element reference itself, taken out of that array.
    const Json found = tries < 3 ? Json::array() : Json::array({{{"element-6066-11e4-a52e-4f735466cecf", "d.1"}}});
    return Result<std::string, Failure>(Json{{"value", found}}.dump());
  };
  // Has to come before the search: with no implicit wait set, the first empty result would already
  // be the answer.
  ASSERT_EQ(post("/session/" + id + "/timeouts", Json{{"implicit", 5000}}).status, 200);
  auto a = post("/session/" + id + "/element", Json{{"using", "css selector"}, {"value", "#late"}});
  EXPECT_EQ(a.status, 200) << a.body.dump();
  EXPECT_EQ(a.value()["element-6066-11e4-a52e-4f735466cecf"], "d.1");
  EXPECT_EQ(tries, 3);
  const Json& request = browser.page_calls.back().request;
  EXPECT_EQ(request["op"], "find");
  EXPECT_EQ(request["using"], "css selector");
  EXPECT_EQ(request["value"], "#late");
  // The flag tells the page whether one element or all matches are wanted; /element sends false.
  EXPECT_EQ(request["many"], false);
}

// The same empty result means two things: /element turns it into a 404 error, while /elements
// answers 200 with an empty list.
TEST_F(ProtocolTest, WithoutImplicitWaitANothingFoundAnswersAtOnce) {
  const std::string id = open_session();
  page_answers(Json::array());
  auto one = post("/session/" + id + "/element", Json{{"using", "css selector"}, {"value", "#none"}});
  EXPECT_EQ(one.status, 404);
  EXPECT_EQ(one.error(), "no such element");
  // The message must name the selector, so that a failed search can be traced from the error
  // alone.
  EXPECT_NE(one.value()["message"].get<std::string>().find("#none"), std::string::npos);
  auto many = post("/session/" + id + "/elements", Json{{"using", "xpath"}, {"value", "//p"}});
  EXPECT_EQ(many.status, 200);
  EXPECT_EQ(many.value(), Json::array());
  // One page call for each of the two commands, which shows that neither was tried again.
  EXPECT_EQ(browser.page_calls.size(), 2u);
}

// The element id and the attribute name come from the path, and the window handle from the
// session; all three must reach the page in the request.
TEST_F(ProtocolTest, ElementCommandsNameTheElementAndWhatTheyRead) {
  const std::string id = open_session();
  page_answers("data");
  auto a = send("GET", "/session/" + id + "/element/d.7/attribute/data-state");
  EXPECT_EQ(a.value(), "data");
  const Json& request = browser.page_calls.back().request;
  EXPECT_EQ(request["op"], "attribute");
  EXPECT_EQ(request["id"], "d.7");
  EXPECT_EQ(request["name"], "data-state");
  EXPECT_EQ(request["handle"], "main");

  // The three bytes are U+E007 in UTF-8, a private use character of the kind WebDriver uses for
  // special keys. It must reach the page unchanged, and "text" is what counts although a "value"
  // list is sent too.
  post("/session/" + id + "/element/d.7/value", Json{{"text", "ab\xee\x80\x87"}, {"value", {"a", "b"}}});
  EXPECT_EQ(browser.page_calls.back().request["op"], "sendKeys");
  EXPECT_EQ(browser.page_calls.back().request["text"], "ab\xee\x80\x87");
}

// The page reports an error by its code alone; the HTTP status is added on the way out, so the
// table pairs each code with its status. A reply that cannot be parsed counts as a "javascript
// error" with status 500.
TEST_F(ProtocolTest, PageErrorsKeepTheirCodeAndStatus) {
  const std::string id = open_session();
  struct Case {
    std::string page;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {R"({"error":"stale element reference","message":"gone"})", 404, "stale element reference"},
      {R"({"error":"element click intercepted","message":"covered"})", 400, "element click intercepted"},
      {R"({"error":"javascript error","message":"ReferenceError: x"})", 500, "javascript error"},
      {R"({"error":"script timeout","message":"slow"})", 500, "script timeout"},
      {"this is not JSON", 500, "javascript error"},
  };
  for (const auto& c : cases) {
    browser.page = [&c](const FakeBrowser::PageCall&) { return Result<std::string, Failure>(c.page); };
    auto a = post("/session/" + id + "/element/d.1/click", Json::object());
    EXPECT_EQ(a.status, c.status) << c.page;
    EXPECT_EQ(a.error(), c.error) << c.page;
  }
}

// Checks both halves of a script call: the request data with operation, arguments and timeout, and
// the script text placed in the body that the page runs.
TEST_F(ProtocolTest, ScriptsCarryTheirBodyArgumentsAndTheSessionsScriptTimeout) {
  const std::string id = open_session();
  page_answers(42);
  const Json element{{"element-6066-11e4-a52e-4f735466cecf", "d.3"}};
  auto a = post("/session/" + id + "/execute/async",
                Json{{"script", "arguments[1](arguments[0]) // done"}, {"args", {element}}});
  EXPECT_EQ(a.value(), 42);
  const auto& call = browser.page_calls.back();
  EXPECT_EQ(call.request["op"], "executeAsync");
  // An element reference among the arguments is passed on in its JSON form; turning it into an
  // element is left to the page.
  EXPECT_EQ(call.request["args"], Json::array({element}));
  // No timeouts were set in this session, so this is the default, in milliseconds.
  EXPECT_EQ(call.request["timeout"], 30'000);
  // The script ends in a line comment, so a line break must follow it. Without one the closing
  // brace would become part of the comment and the wrapped function would not parse.
  EXPECT_NE(call.body.find("arguments[1](arguments[0]) // done\n}"), std::string::npos);

  // Null is a valid script timeout and means no limit. It must arrive as null and not fall back to
  // the 30000 above.
  post("/session/" + id + "/timeouts", Json{{"script", nullptr}});
  post("/session/" + id + "/execute/sync", Json{{"script", "return 1"}});
  EXPECT_EQ(browser.page_calls.back().request["op"], "execute");
  EXPECT_TRUE(browser.page_calls.back().request["timeout"].is_null());
  // The request left "args" out, which counts as an empty list.
  EXPECT_EQ(browser.page_calls.back().request["args"], Json::array());
}

// A navigation is recorded as the window handle, a space and the URL. Another scheme and a
// relative address are both refused, and the count staying at 1 shows that neither was opened.
TEST_F(ProtocolTest, NavigationOpensOnlyTheApplicationsPages) {
  const std::string id = open_session();
  EXPECT_EQ(post("/session/" + id + "/url", Json{{"url", "sanvelora://localhost/index.html?view=settings"}}).status,
            200);
  ASSERT_EQ(browser.navigations.size(), 1u);
  EXPECT_EQ(browser.navigations[0], "main sanvelora://localhost/index.html?view=settings");
  for (const char* url : {"https://example.com/", "index.html?view=settings"}) {
    auto refused = post("/session/" + id + "/url", Json{{"url", url}});
    EXPECT_EQ(refused.status, 400) << url;
    EXPECT_EQ(refused.error(), "invalid argument") << url;
  }
  EXPECT_EQ(browser.navigations.size(), 1u);
}

TEST_F(ProtocolTest, SwitchingWindowsChangesWhereCommandsGo) {
  // Added before the session starts, next to the "main" window that the fake already has. The
  // session still begins in "main".
  browser.open_windows.push_back({"settings", "Settings", "sanvelora://localhost/index.html?view=settings"});
  const std::string id = open_session();
  EXPECT_EQ(send("GET", "/session/" + id + "/window/handles").value(), Json::array({"main", "settings"}));
  // A switch to an unknown handle is an error; the valid switch that follows shows that the
  // session goes on.
  auto missing = post("/session/" + id + "/window", Json{{"handle", "growth-chart-9"}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error(), "no such window");
  EXPECT_EQ(post("/session/" + id + "/window", Json{{"handle", "settings"}}).status, 200);
  EXPECT_EQ(send("GET", "/session/" + id + "/title").value(), "Settings");
  // Sent for its side effect: it makes a page call, and the fake records which window that call
  // went to.
  send("GET", "/session/" + id + "/element/active");
  EXPECT_EQ(browser.page_calls.back().handle, "settings");

  // The window goes away: its commands answer "no such window".
  browser.open_windows.pop_back();
  // The session stays on the closed window and does not fall back to "main", so a script cannot
  // act on the wrong window unnoticed.
  EXPECT_EQ(send("GET", "/session/" + id + "/url").error(), "no such window");
  EXPECT_EQ(send("GET", "/session/" + id + "/source").error(), "no such window");
}

// Goes through the prompt commands with no box open and then with each kind of box, as the kind
// decides whether text can be typed.
TEST_F(ProtocolTest, UserPromptCommandsAnswerTheOpenBox) {
  const std::string id = open_session();
  for (const char* path : {"/alert/text", "/alert/accept", "/alert/dismiss"}) {
    auto none = send(std::string(path) == "/alert/text" ? "GET" : "POST", "/session/" + id + path, "{}");
    EXPECT_EQ(none.status, 404) << path;
    EXPECT_EQ(none.error(), "no such alert") << path;
  }
  browser.open_prompt = PromptState{"Delete the visit?", PromptKind::Confirm};
  EXPECT_EQ(send("GET", "/session/" + id + "/alert/text").value(), "Delete the visit?");
  // A confirm box has no text field. The refused text leaves it open, so the accept on the next
  // line still finds it.
  EXPECT_EQ(post("/session/" + id + "/alert/text", Json{{"text", "x"}}).error(), "element not interactable");
  EXPECT_EQ(post("/session/" + id + "/alert/accept", Json::object()).status, 200);
  browser.open_prompt = PromptState{"Saved", PromptKind::Alert};
  EXPECT_EQ(post("/session/" + id + "/alert/dismiss", Json::object()).status, 200);
  // True stands for accept and false for dismiss, in the order in which the boxes were answered.
  EXPECT_EQ(browser.prompt_answers, (std::vector<bool>{true, false}));

  browser.open_prompt = PromptState{"Leave?", PromptKind::BeforeUnload};
  EXPECT_EQ(post("/session/" + id + "/alert/text", Json{{"text", "x"}}).error(), "unsupported operation");
  browser.open_prompt = PromptState{"Your name?", PromptKind::Prompt};
  EXPECT_EQ(post("/session/" + id + "/alert/text", Json{{"text", "Drita"}}).status, 200);
  // One text arrived, so the two refused attempts above did not reach the browser.
  EXPECT_EQ(browser.prompt_texts, (std::vector<std::string>{"Drita"}));
}

TEST_F(ProtocolTest, AnOpenPromptIsHandledBeforeACommandAsTheSessionAsked) {
  struct Case {
    Json behavior;  // null: the default
    PromptKind kind;
    int status;
    const char* error;          // "" for a command that goes on
    std::vector<bool> answers;  // what the box was answered with
    std::size_t page_calls;     // whether the command reached the page
  };
  // By default an alert is dismissed and the command fails with a notice, but a beforeunload box
  // is accepted and the command goes on. "ignore" leaves the box unanswered and still fails the
  // command. In the last row the entry for prompts wins over "default", so the box is accepted.
  const Case cases[] = {
      {nullptr, PromptKind::Alert, 500, "unexpected alert open", {false}, 0},
      {nullptr, PromptKind::BeforeUnload, 200, "", {true}, 1},
      {"accept", PromptKind::Confirm, 200, "", {true}, 1},
      {"dismiss", PromptKind::Prompt, 200, "", {false}, 1},
      {"accept and notify", PromptKind::Confirm, 500, "unexpected alert open", {true}, 0},
      {"ignore", PromptKind::Alert, 500, "unexpected alert open", {}, 0},
      {Json{{"prompt", "accept"}, {"default", "ignore"}}, PromptKind::Prompt, 200, "", {true}, 1},
  };
  for (const auto& c : cases) {
    Json caps{{"browserName", "sanvelora"}};
    // A null case leaves the capability out altogether, which is how the default is reached.
    if (!c.behavior.is_null()) caps["unhandledPromptBehavior"] = c.behavior;
    auto started = post("/session", Json{{"capabilities", {{"alwaysMatch", caps}}}});
    ASSERT_EQ(started.status, 200) << started.body.dump();
    const std::string id = started.value()["sessionId"];
    // The fake outlives the sessions of this loop, so its records are emptied before each case is
    // counted.
    browser.page_calls.clear();
    browser.prompt_answers.clear();
    browser.open_prompt = PromptState{"Sure?", c.kind};
    auto a = send("GET", "/session/" + id + "/element/d.1/text");
    EXPECT_EQ(a.status, c.status) << c.behavior.dump();
    EXPECT_EQ(a.error(), c.error) << c.behavior.dump();
    // The notice carries the text of the box, since the box may already be closed when the client
    // reads the error.
    if (a.status != 200) {
      EXPECT_EQ(a.value()["data"]["text"], "Sure?") << c.behavior.dump();
    }
    EXPECT_EQ(browser.prompt_answers, c.answers) << c.behavior.dump();
    EXPECT_EQ(browser.page_calls.size(), c.page_calls) << c.behavior.dump();
    // The prompt commands themselves, and the window handle, work with the box open.
    browser.open_prompt = PromptState{"Still?", c.kind};
    EXPECT_EQ(send("GET", "/session/" + id + "/alert/text").value(), "Still?");
    EXPECT_EQ(send("GET", "/session/" + id + "/window").value(), "main");
    EXPECT_EQ(browser.page_calls.size(), c.page_calls);
    // Closes the box that the checks above left open, so that it does not reach into the next
    // case. The delete after it is needed because the next case opens a session of its own.
    browser.open_prompt.reset();
    ASSERT_EQ(send("DELETE", "/session/" + id).status, 200);
  }
}

// The last member of PromptState is false for a box of the program and true for a dialog of the
// page. With the capability set, the first is left alone and the command runs; the second is still
// dismissed and reported.
TEST_F(ProtocolTest, WithTheExtensionCommandsRunBesideTheProgramsBoxesButNotBesideThePagesDialogs) {
  auto started =
      post("/session", Json{{"capabilities", {{"alwaysMatch", {{"sanvelora:commandsBesideProgramBoxes", true}}}}}});
  ASSERT_EQ(started.status, 200) << started.body.dump();
  const std::string id = started.value()["sessionId"];
  browser.open_prompt = PromptState{"Saved", PromptKind::Alert, false};
  EXPECT_EQ(send("GET", "/session/" + id + "/element/d.1/text").status, 200);
  EXPECT_TRUE(browser.prompt_answers.empty());
  browser.open_prompt = PromptState{"Your name?", PromptKind::Prompt, true};
  EXPECT_EQ(send("GET", "/session/" + id + "/element/d.1/text").error(), "unexpected alert open");
  EXPECT_EQ(browser.prompt_answers, (std::vector<bool>{false}));
}

// The chosen frame shows up as a path in the script body of later page calls, so each step is
// followed by a /source command and a look at that body.
TEST_F(ProtocolTest, CommandsGoToTheFrameSwitchedToUntilTheParentTheTopOrANavigation) {
  const std::string id = open_session();
  struct Case {
    Json id;
    int status;
    const char* path;  // the frame path the next page call carries; "" for the top page
  };
  // The rows build on each other and their order matters: 0 gives [0], the element adds "d.4", the
  // two refused ids leave [0,"d.4"] as it was, and null returns to the top page.
  const Case cases[] = {
      {0, 200, "var path = [0]"},
      {Json{{"element-6066-11e4-a52e-4f735466cecf", "d.4"}}, 200, "var path = [0,\"d.4\"]"},
      {-1, 400, "var path = [0,\"d.4\"]"},
      {"first", 400, "var path = [0,\"d.4\"]"},
      {nullptr, 200, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(post("/session/" + id + "/frame", Json{{"id", c.id}}).status, c.status) << c.id.dump();
    send("GET", "/session/" + id + "/source");
    const std::string& body = browser.page_calls.back().body;
    if (*c.path) {
      EXPECT_NE(body.find(c.path), std::string::npos) << c.id.dump();
    } else {
      EXPECT_EQ(body.find("var path ="), std::string::npos) << c.id.dump();
    }
  }
  // Starts from the top page, where the null row left the session. The switch itself asks the
  // page, with the index as "step".
  post("/session/" + id + "/frame", Json{{"id", 2}});
  EXPECT_EQ(browser.page_calls.back().request["op"], "frame");
  EXPECT_EQ(browser.page_calls.back().request["step"], 2);
  // The session is one frame deep, so its parent is the top page and the path disappears.
  post("/session/" + id + "/frame/parent", Json::object());
  send("GET", "/session/" + id + "/source");
  EXPECT_EQ(browser.page_calls.back().body.find("var path ="), std::string::npos);
  post("/session/" + id + "/frame", Json{{"id", 1}});
  // Frame 1 was entered just before; a navigation must drop it, as the frame belonged to the page
  // that was left.
  post("/session/" + id + "/url", Json{{"url", "sanvelora://localhost/index.html"}});
  send("GET", "/session/" + id + "/source");
  EXPECT_EQ(browser.page_calls.back().body.find("var path ="), std::string::npos);
}

TEST_F(ProtocolTest, TheProgramsPagesKeepNoCookiesAndTheCookieCommandsSaySo) {
  const std::string id = open_session();
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    int status;
    Json value;  // the value, or the error's code
  };
  // Reading or deleting cookies works on an empty set: the list is empty and a delete succeeds
  // even for an unknown name. Asking for one by name is 404, and a well-formed new cookie is
  // refused for its domain.
  const Case cases[] = {
      {"GET", "/cookie", "", 200, Json::array()},
      {"GET", "/cookie/session", "", 404, "no such cookie"},
      {"POST", "/cookie", R"({"cookie":{"name":"a","value":"b"}})", 400, "invalid cookie domain"},
      {"DELETE", "/cookie/session", "", 200, nullptr},
      {"DELETE", "/cookie", "", 200, nullptr},
  };
  for (const auto& c : cases) {
    auto a = send(c.method, "/session/" + id + c.path, c.body);
    EXPECT_EQ(a.status, c.status) << c.method << " " << c.path;
    if (c.status == 200) {
      EXPECT_EQ(a.value(), c.value) << c.path;
    } else {
      EXPECT_EQ(a.error(), c.value) << c.path;
    }
  }
  // The answers are given without asking the page.
  EXPECT_TRUE(browser.page_calls.empty());
}

// The page gives the same "no such element" reply for every reference here. What sets the cases
// apart is that doc-a.1 was in the answer to /elements, so it becomes stale, while the others were
// never given out.
TEST_F(ProtocolTest, AReferenceOfAnEarlierPageIsStaleAndOneNeverGivenOutUnknown) {
  const std::string id = open_session();
  const Json found = Json::array({{{"element-6066-11e4-a52e-4f735466cecf", "doc-a.1"}}});
  page_answers(found);
  ASSERT_EQ(post("/session/" + id + "/elements", Json{{"using", "css selector"}, {"value", "p"}}).status, 200);
  struct Case {
    const char* reference;
    const char* error;
  };
  const Case cases[] = {
      {"doc-a.1", "stale element reference"}, {"doc-b.1", "no such element"}, {"x", "no such element"}};
  for (const auto& c : cases) {
    browser.page = [&c](const FakeBrowser::PageCall&) {
      return Result<std::string, Failure>(
          Json{{"error", "no such element"}, {"message", "unknown"}, {"unknownReference", c.reference}}.dump());
    };
    auto a = send("GET", "/session/" + id + "/element/" + c.reference + "/text");
    EXPECT_EQ(a.status, 404) << c.reference;
    EXPECT_EQ(a.error(), c.error) << c.reference;
  }
}

TEST_F(ProtocolTest, ADialogThatStopsTheScriptAnswersNullAndAPageThatNeverAnswersTimesOut) {
  const std::string id = open_session();
  browser.page = [](const FakeBrowser::PageCall&) {
    // Here the page call itself fails, unlike a reply whose JSON text holds an error. For a script
    // this means a dialog opened while it ran, so the answer is 200 with null; other commands
    // report the open dialog.
    Failure f = failure(code::unexpected_alert_open, "a user prompt opened");
    return Result<std::string, Failure>(f);
  };
  auto script = post("/session/" + id + "/execute/sync", Json{{"script", "prompt('x')"}});
  EXPECT_EQ(script.status, 200) << script.body.dump();
  EXPECT_TRUE(script.value().is_null());
  auto other = send("GET", "/session/" + id + "/element/d.1/text");
  EXPECT_EQ(other.error(), "unexpected alert open");

  // The page never answers: the script's timeout (and a grace) ends the command.
  browser.page_silent = true;
  // The limit is 100 ms. The 5 second bound below leaves room for the grace and stays under the 10
  // seconds after which send() gives up.
  ASSERT_EQ(post("/session/" + id + "/timeouts", Json{{"script", 100}}).status, 200);
  const auto start = std::chrono::steady_clock::now();
  auto stuck = post("/session/" + id + "/execute/sync", Json{{"script", "return 1"}});
  EXPECT_EQ(stuck.error(), "script timeout");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ProtocolTest, ScreenshotsAreTheSnapshotInBase64) {
  const std::string id = open_session();
  EXPECT_EQ(send("GET", "/session/" + id + "/screenshot").value(), "iVBORw==");
  ASSERT_EQ(browser.snapshots.size(), 1u);
  // No rectangle means the whole view is captured.
  EXPECT_FALSE(browser.snapshots[0].has_value());

  // For an element the page is asked for its rectangle first, and that is handed to the snapshot.
  // The 20.5 shows that fractions are kept.
  page_answers(Json{{"x", 10}, {"y", 20.5}, {"width", 30}, {"height", 40}});
  EXPECT_EQ(send("GET", "/session/" + id + "/element/d.2/screenshot").status, 200);
  ASSERT_TRUE(browser.snapshots.back().has_value());
  EXPECT_EQ(browser.snapshots.back()->y, 20.5);
  EXPECT_EQ(browser.snapshots.back()->width, 30);

  browser.png = failure(code::unable_to_capture_screen, "the window is not shown");
  EXPECT_EQ(send("GET", "/session/" + id + "/screenshot").error(), "unable to capture screen");
}

// Reading the log empties it: the first request gets both entries in order, and the next gets an
// empty list, although it uses the other path, /log.
TEST_F(ProtocolTest, TheBrowserLogGivesTheConsoleEntriesOnce) {
  const std::string id = open_session();
  browser.console = {{"WARNING", "low disk", 1000}, {"SEVERE", "failed", 2000}};
  auto a = post("/session/" + id + "/se/log", Json{{"type", "browser"}});
  ASSERT_EQ(a.status, 200);
  ASSERT_EQ(a.value().size(), 2u);
  EXPECT_EQ(a.value()[0]["level"], "WARNING");
  EXPECT_EQ(a.value()[0]["message"], "low disk");
  EXPECT_EQ(a.value()[1]["timestamp"], 2000);
  EXPECT_EQ(send("GET", "/session/" + id + "/log").value(), Json::array());
  EXPECT_EQ(send("GET", "/session/" + id + "/se/log/types").value(), Json::array({"browser"}));
}

TEST_F(ProtocolTest, AnswersThatArriveOnAnotherThreadAreUsedOnTheServersThread) {
  std::vector<std::thread> senders;
  // Hands each of the fake's replies to a thread of its own. The check in send() then fails if the
  // protocol answers directly from that thread instead of going back to the io_context.
  browser.deliver = [&senders](std::function<void()> fn) { senders.emplace_back(std::move(fn)); };
  const std::string id = open_session();
  page_answers("late");
  EXPECT_EQ(send("GET", "/session/" + id + "/element/d.1/text").value(), "late");
  // Destroying a std::thread that is still joinable ends the program, so all of them are joined
  // before the vector goes away.
  for (auto& t : senders) t.join();
}

TEST_F(ProtocolTest, MembersOfTheWrongKindAreInvalidArgumentsNeverACrash) {
  auto a = post("/session", Json{{"capabilities", "all of them"}});
  EXPECT_NE(a.status, 200);
  // Opens only if the malformed request above left no session behind.
  const std::string id = open_session();
  page_answers(Json::array());
  const std::pair<std::string, Json> requests[] = {
      {"/timeouts", {{"script", "soon"}}},
      {"/element", {{"using", 5}, {"value", Json::array()}}},
      {"/elements", {{"using", "css selector"}, {"value", 7}}},
      {"/execute/sync", {{"script", 5}, {"args", "x"}}},
      {"/execute/async", {{"script", "return 1"}, {"args", Json::object()}}},
      {"/window", {{"handle", 5}}},
      {"/url", {{"url", Json::object()}}},
      {"/element/abc/value", {{"text", 5}}},
      {"/se/log", {{"type", 5}}},
      {"/alert/text", {{"text", 1}}},
      {"/frame", {{"id", "x"}}},
  };
  for (const auto& [path, body] : requests) {
    auto answer = post("/session/" + id + path, body);
    // Any error status with a code will do here, as the point is that each request is answered; a
    // missing answer would show as status 0 and fail.
    EXPECT_GE(answer.status, 400) << path;
    EXPECT_FALSE(answer.error().empty()) << path;
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
