#pragma once
// What a window is created from: the configured main window, or options a page passes.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.hh"

namespace sanvelora::shell {

struct WindowSpec {
  std::string label;
  std::string url = "index.html";  // a page of the application, relative to its root
  std::string title = "Sanvelora";
  int width = 800;
  int height = 600;
  std::optional<int> min_width;
  std::optional<int> min_height;
  bool visible = true;
  bool focus = true;
  bool resizable = true;
};

// Labels are letters, digits and "-", "/", ":", "_" (the usual window-label alphabet).
bool valid_window_label(const std::string& label);

// Reads `{label, options: {url, title, width, height, minWidth, minHeight, visible, focus,
// resizable}}` as sent by the interface. Remote addresses are refused: windows show only the
// application's own pages.
Result<WindowSpec> window_spec_from_json(const nlohmann::json& args);

}  // namespace sanvelora::shell
