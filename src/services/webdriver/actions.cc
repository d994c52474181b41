/*
 * Turns the JSON body of a WebDriver actions request into a sequence of ticks that can be played
 * back. The request lists actions per input source, while playback needs them per moment, so
 * read_actions regroups them: the n-th action of every source lands in tick n. Each item is
 * checked by read_action against the type of its source. The first invalid part ends the reading
 * with a failure, so a partly read sequence is never returned.
 */
#include "services/webdriver/actions.hh"

#include <algorithm>

#include "services/webdriver/page_script.hh"

namespace sanvelora::webdriver {

namespace {

using Json = nlohmann::json;

// 9007199254740991, the largest value up to which a JavaScript number holds every whole number
// exactly.
constexpr std::int64_t max_safe_integer = (std::int64_t{1} << 53) - 1;

Failure invalid(const std::string& message) { return failure(code::invalid_argument, message); }

// Reads a whole number between `low` and max_safe_integer. An absent or null key gives 0 unless it
// is required, and a number written as 2.0 is refused because the JSON library stores it as
// floating point.
Result<std::int64_t, Failure> whole(const Json& action, const char* key, std::int64_t low, bool required) {
  auto it = action.find(key);
  if (it == action.end() || it->is_null()) {
    if (required) return invalid(std::string("the action needs `") + key + "`");
    return std::int64_t{0};
  }
  if (!it->is_number_integer()) return invalid(std::string("`") + key + "` must be a whole number");
  const std::int64_t v = it->get<std::int64_t>();
  if (v < low || v > max_safe_integer) return invalid(std::string("`") + key + "` is out of range");
  return v;
}

// An absent or null origin counts as "viewport". An element reference is only stored here, not
// looked up, so a stale one isn't noticed at this point.
Result<Origin, Failure> origin_of(const Json& action, bool pointer_allowed) {
  auto it = action.find("origin");
  Origin origin;
  if (it == action.end() || it->is_null() || *it == "viewport") return origin;
  if (*it == "pointer" && pointer_allowed) {
    origin.kind = Origin::Kind::Pointer;
    return origin;
  }
  if (it->is_object()) {
    auto ref = it->find(element_key);
    if (ref != it->end() && ref->is_string()) {
      origin.kind = Origin::Kind::Element;
      origin.element = ref->get<std::string>();
      return origin;
    }
  }
  return invalid("`origin` must be \"viewport\"" + std::string(pointer_allowed ? ", \"pointer\"" : "") +
                 " or an element reference");
}

Result<Action, Failure> read_action(const Json& item, const std::string& id, SourceType source) {
  if (!item.is_object()) return invalid("every action must be an object");
  auto type_it = item.find("type");
  if (type_it == item.end() || !type_it->is_string()) return invalid("every action needs a `type`");
  const std::string type = type_it->get<std::string>();
  Action a;
  a.source_id = id;
  a.source = source;
  // Handled before the source is looked at, because each source type may pause. For a source of
  // type "none" it is the only action accepted.
  if (type == "pause") {
    a.type = ActionType::Pause;
    auto d = whole(item, "duration", 0, false);
    if (!d) return d.error();
    a.duration = d.value();
    return a;
  }
  if (source == SourceType::Key && (type == "keyDown" || type == "keyUp")) {
    a.type = type == "keyDown" ? ActionType::KeyDown : ActionType::KeyUp;
    auto v = item.find("value");
    if (v == item.end() || !v->is_string() || v->get<std::string>().empty()) {
      return invalid("a key action needs a `value` of one key");
    }
    a.key = v->get<std::string>();
    return a;
  }
  if (source == SourceType::Pointer && (type == "pointerDown" || type == "pointerUp")) {
    a.type = type == "pointerDown" ? ActionType::PointerDown : ActionType::PointerUp;
    auto b = whole(item, "button", 0, true);
    if (!b) return b.error();
    // Limited before the cast, because the checked value can be far larger than an int holds.
    // Button 40, for example, is stored as 31.
    a.button = static_cast<int>(std::min<std::int64_t>(b.value(), 31));
    return a;
  }
  if (source == SourceType::Pointer && type == "pointerCancel") {
    a.type = ActionType::PointerCancel;
    return a;
  }
  const bool move = source == SourceType::Pointer && type == "pointerMove";
  const bool scroll = source == SourceType::Wheel && type == "scroll";
  if (move || scroll) {
    a.type = move ? ActionType::PointerMove : ActionType::Scroll;
    auto d = whole(item, "duration", 0, false);
    if (!d) return d.error();
    a.duration = d.value();
    // Both keys must be known to exist before the lookups below: operator[] on a const JSON object
    // has no defined result for a missing key.
    for (const char* key : {"x", "y"}) {
      auto it = item.find(key);
      if (it == item.end() || !it->is_number())
        return invalid(std::string("the action needs `") + key + "` as a number");
    }
    a.x = item["x"].get<double>();
    a.y = item["y"].get<double>();
    // `move` doubles as the permission for a "pointer" origin, so a scroll that asks for one is
    // refused.
    auto origin = origin_of(item, move);
    if (!origin) return origin.error();
    a.origin = origin.value();
    if (scroll) {
      // Deltas may be negative, to scroll up or left, so the lower bound mirrors the upper one.
      // Unlike the duration, both must be given.
      auto dx = whole(item, "deltaX", -max_safe_integer, true);
      if (!dx) return dx.error();
      auto dy = whole(item, "deltaY", -max_safe_integer, true);
      if (!dy) return dy.error();
      a.delta_x = dx.value();
      a.delta_y = dy.value();
    }
    return a;
  }
  return invalid("`" + type + "` is not an action of this input source");
}

}  // namespace

Result<ActionSequence, Failure> read_actions(const Json& body) {
  auto sources = body.find("actions");
  if (sources == body.end() || !sources->is_array()) return invalid("the request must give `actions` as a list");
  ActionSequence sequence;
  auto& ticks = sequence.ticks;
  for (const auto& source : *sources) {
    if (!source.is_object()) return invalid("every input source must be an object");
    auto id = source.find("id");
    if (id == source.end() || !id->is_string()) return invalid("every input source needs an `id`");
    auto type = source.find("type");
    const std::string t = type != source.end() && type->is_string() ? type->get<std::string>() : "";
    SourceType kind;
    if (t == "none")
      kind = SourceType::None;
    else if (t == "key")
      kind = SourceType::Key;
    else if (t == "pointer")
      kind = SourceType::Pointer;
    else if (t == "wheel")
      kind = SourceType::Wheel;
    else
      return invalid("the input source type `" + t + "` is not \"none\", \"key\", \"pointer\" or \"wheel\"");
    if (kind == SourceType::Pointer) {
      if (auto p = source.find("parameters"); p != source.end() && !p->is_null()) {
        if (!p->is_object()) return invalid("`parameters` must be an object");
        auto pt = p->find("pointerType");
        if (pt != p->end() && !pt->is_null()) {
          // Known pointer types that aren't served get their own error code, apart from values
          // that are no pointer type at all.
          if (*pt == "pen" || *pt == "touch") {
            return failure(code::unsupported_operation,
                           "only a mouse pointer is served, not a " + pt->get<std::string>());
          }
          if (*pt != "mouse") return invalid("`pointerType` must be \"mouse\", \"pen\" or \"touch\"");
        }
      }
    }
    // Recorded before the actions are read, so a source with an empty list still appears in the
    // sequence though it adds no tick.
    sequence.sources.emplace_back(id->get<std::string>(), kind);
    auto actions = source.find("actions");
    if (actions == source.end() || !actions->is_array()) return invalid("every input source needs `actions` as a list");
    for (std::size_t i = 0; i < actions->size(); ++i) {
      auto a = read_action((*actions)[i], id->get<std::string>(), kind);
      if (!a) return a.error();
      // Grows only when this source has more actions than those before it. With three actions from
      // A and one from B, the ticks are [A0, B0], [A1] and [A2], each in the order of the sources.
      if (ticks.size() <= i) ticks.resize(i + 1);
      ticks[i].push_back(std::move(a).value());
    }
  }
  return sequence;
}

// A tick lasts as long as its longest action: durations of 0, 100 and 250 give 250. Actions
// without a duration count as 0, as does an empty tick.
std::int64_t tick_duration(const Tick& tick) {
  std::int64_t longest = 0;
  for (const auto& a : tick) longest = std::max(longest, a.duration);
  return longest;
}

}  // namespace sanvelora::webdriver
