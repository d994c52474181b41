#pragma once
// The W3C actions of Perform Actions read into ticks: the request's input sources (key, pointer,
// wheel, none), each a list of actions, and tick n made of every source's n-th action. What is
// not well formed is "invalid argument"; a pointer that is not a mouse is "unsupported operation".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/webdriver/failure.hh"

namespace sanvelora::webdriver {

enum class SourceType { None, Key, Pointer, Wheel };
enum class ActionType { Pause, KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, PointerCancel, Scroll };

struct Origin {
  enum class Kind { Viewport, Pointer, Element };
  Kind kind = Kind::Viewport;
  std::string element;  // the element's reference, for Kind::Element
};

struct Action {
  std::string source_id;
  SourceType source = SourceType::None;
  ActionType type = ActionType::Pause;
  std::int64_t duration = 0;  // milliseconds
  std::string key;            // one character, a key of the W3C table (U+E000 to U+F8FF) or another
  int button = 0;             // 0 main, 1 middle, 2 secondary, …
  double x = 0;
  double y = 0;
  std::int64_t delta_x = 0;
  std::int64_t delta_y = 0;
  Origin origin;
};

using Tick = std::vector<Action>;

struct ActionSequence {
  std::vector<std::pair<std::string, SourceType>> sources;  // each input source of the request
  std::vector<Tick> ticks;
};

Result<ActionSequence, Failure> read_actions(const nlohmann::json& body);

// How long a tick lasts: its longest pause, move or scroll.
std::int64_t tick_duration(const Tick& tick);

}  // namespace sanvelora::webdriver
