#pragma once
// The options of W3C Print Page: orientation, scale, background, page size and margins in
// centimetres, shrink-to-fit and the page ranges, read from the request with their defaults
// (US Letter, 1 cm margins); values out of range are "invalid argument".
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/webdriver/failure.hh"

namespace sanvelora::webdriver {

struct PrintOptions {
  bool landscape = false;
  double scale = 1.0;
  bool background = false;
  double page_width_cm = 21.59;
  double page_height_cm = 27.94;
  double margin_top_cm = 1;
  double margin_bottom_cm = 1;
  double margin_left_cm = 1;
  double margin_right_cm = 1;
  bool shrink_to_fit = true;
  // Pages from 1, each range inclusive; an open end is 0.
  std::vector<std::pair<int, int>> page_ranges;
};

Result<PrintOptions, Failure> read_print_options(const nlohmann::json& body);

}  // namespace sanvelora::webdriver
