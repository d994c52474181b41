/*
 * Turns a page's JSON request for a window into a WindowSpec, or into an error that names what was
 * wrong. The label is required and checked first; the options are then read, their errors
 * returned, and the values given are laid over the defaults of WindowSpec.
 */
#include "shell/window_spec.hh"

namespace sanvelora::shell {

// The ranges are ASCII, whatever the locale, so a byte of a UTF-8 letter fails. Empty is refused
// apart, since the loop would let it pass.
bool valid_window_label(const std::string& label) {
  if (label.empty()) return false;
  for (char c : label) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

namespace {

// A missing or null member is a success that holds nothing; one of the wrong type, such as the
// text "800" for a width, is an error.
template <class T>
Result<std::optional<T>> optional_member(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::optional<T>();
  try {
    return std::optional<T>(it->get<T>());
  } catch (const nlohmann::json::exception&) {
    return fail(std::string("invalid window option `") + key + "`");
  }
}

// Limited before the cast, because converting a double beyond int's range is undefined: 0.5 gives
// 1, 800.9 gives 800, 1e10 gives 100000.
int clamp_size(double v) { return v < 1 ? 1 : v > 100000 ? 100000 : static_cast<int>(v); }

}  // namespace

Result<WindowSpec> window_spec_from_json(const nlohmann::json& args) {
  if (!args.is_object()) return fail("window options must be an object");
  WindowSpec window;
  auto label = args.find("label");
  if (label == args.end() || !label->is_string()) return fail("a window needs a text label");
  window.label = label->get<std::string>();
  if (!valid_window_label(window.label)) {
    return fail("window labels may hold only letters, digits and - / : _, got `" + window.label + "`");
  }
  // Static, so that `options` can refer to it without a copy. Options that are no object count as
  // none given.
  static const nlohmann::json empty = nlohmann::json::object();
  const auto& options = args.contains("options") && args["options"].is_object() ? args["options"] : empty;

  auto url = optional_member<std::string>(options, "url");
  auto title = optional_member<std::string>(options, "title");
  auto width = optional_member<double>(options, "width");
  auto height = optional_member<double>(options, "height");
  auto min_width = optional_member<double>(options, "minWidth");
  auto min_height = optional_member<double>(options, "minHeight");
  auto visible = optional_member<bool>(options, "visible");
  auto focus = optional_member<bool>(options, "focus");
  auto resizable = optional_member<bool>(options, "resizable");
  // With several bad options, the first in this order is reported.
  if (!url) return Error{url.error()};
  if (!title) return Error{title.error()};
  if (!width) return Error{width.error()};
  if (!height) return Error{height.error()};
  if (!min_width) return Error{min_width.error()};
  if (!min_height) return Error{min_height.error()};
  if (!visible) return Error{visible.error()};
  if (!focus) return Error{focus.error()};
  if (!resizable) return Error{resizable.error()};

  if (url.value()) {
    const std::string& u = *url.value();
    // rfind(x, 0) == 0 tests for a prefix. A leading "//" has no "://" but still names another
    // host.
    if (u.find("://") != std::string::npos || u.rfind("//", 0) == 0 || u.rfind("javascript:", 0) == 0 ||
        u.rfind("data:", 0) == 0) {
      return fail("windows show only the application's own pages, not `" + u + "`");
    }
    window.url = u;
  }
  if (title.value()) window.title = *title.value();
  if (width.value()) window.width = clamp_size(*width.value());
  if (height.value()) window.height = clamp_size(*height.value());
  // Left empty when not given, which create_window takes as no minimum.
  if (min_width.value()) window.min_width = clamp_size(*min_width.value());
  if (min_height.value()) window.min_height = clamp_size(*min_height.value());
  if (visible.value()) window.visible = *visible.value();
  if (focus.value()) window.focus = *focus.value();
  if (resizable.value()) window.resizable = *resizable.value();
  return window;
}

}  // namespace sanvelora::shell
