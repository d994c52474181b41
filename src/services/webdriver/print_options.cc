#include "services/webdriver/print_options.hh"

#include <cstdlib>

namespace sanvelora::webdriver {

namespace {

using Json = nlohmann::json;

Failure invalid(const std::string& message) { return failure(code::invalid_argument, message); }

// The smallest page side W3C allows: one point (2.54 / 72 cm).
constexpr double min_page_cm = 2.54 / 72;
// The largest page side or margin taken.
constexpr double huge_cm = 1e6;

Result<void, Failure> read_number(const Json& object, const char* key, double low, double high, double& into) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_number()) return invalid(std::string("`") + key + "` must be a number");
  const double v = it->get<double>();
  if (v < low || v > high) return invalid(std::string("`") + key + "` is out of range");
  into = v;
  return {};
}

// The object member `key`, nullptr when it is not given, or "invalid argument".
Result<const Json*, Failure> object_member(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return static_cast<const Json*>(nullptr);
  if (!it->is_object()) return invalid(std::string("`") + key + "` must be an object");
  return &*it;
}

Result<void, Failure> read_bool(const Json& object, const char* key, bool& into) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_boolean()) return invalid(std::string("`") + key + "` must be true or false");
  into = it->get<bool>();
  return {};
}

Result<std::pair<int, int>, Failure> read_range(const Json& item) {
  if (item.is_number_integer() && item.get<long long>() >= 1 && item.get<long long>() < (1 << 30)) {
    const int page = static_cast<int>(item.get<long long>());
    return std::pair{page, page};
  }
  if (!item.is_string()) return invalid("a page range is a page number or a text such as \"2-4\"");
  const std::string text = item.get<std::string>();
  const auto dash = text.find('-');
  auto page = [](const std::string& part, int& out) {
    if (part.empty()) return true;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    if (part.size() > 9) return false;
    out = std::atoi(part.c_str());
    return out >= 1;
  };
  int first = 0;
  int last = 0;
  if (dash == std::string::npos) {
    if (text.empty() || !page(text, first)) return invalid("`" + text + "` is not a page range");
    return std::pair{first, first};
  }
  if (!page(text.substr(0, dash), first) || !page(text.substr(dash + 1), last) || (last != 0 && first > last)) {
    return invalid("`" + text + "` is not a page range");
  }
  return std::pair{first == 0 ? 1 : first, last};
}

}  // namespace

Result<PrintOptions, Failure> read_print_options(const Json& body) {
  PrintOptions o;
  if (auto it = body.find("orientation"); it != body.end() && !it->is_null()) {
    if (*it != "portrait" && *it != "landscape") return invalid("`orientation` must be \"portrait\" or \"landscape\"");
    o.landscape = *it == "landscape";
  }
  if (auto r = read_number(body, "scale", 0.1, 2, o.scale); !r) return r.error();
  if (auto r = read_bool(body, "background", o.background); !r) return r.error();
  if (auto r = read_bool(body, "shrinkToFit", o.shrink_to_fit); !r) return r.error();
  auto page = object_member(body, "page");
  if (!page) return page.error();
  if (const Json* p = page.value()) {
    if (auto r = read_number(*p, "width", min_page_cm, huge_cm, o.page_width_cm); !r) return r.error();
    if (auto r = read_number(*p, "height", min_page_cm, huge_cm, o.page_height_cm); !r) return r.error();
  }
  auto margin = object_member(body, "margin");
  if (!margin) return margin.error();
  if (const Json* m = margin.value()) {
    if (auto r = read_number(*m, "top", 0, huge_cm, o.margin_top_cm); !r) return r.error();
    if (auto r = read_number(*m, "bottom", 0, huge_cm, o.margin_bottom_cm); !r) return r.error();
    if (auto r = read_number(*m, "left", 0, huge_cm, o.margin_left_cm); !r) return r.error();
    if (auto r = read_number(*m, "right", 0, huge_cm, o.margin_right_cm); !r) return r.error();
  }
  if (o.margin_top_cm + o.margin_bottom_cm >= o.page_height_cm ||
      o.margin_left_cm + o.margin_right_cm >= o.page_width_cm) {
    return invalid("the margins leave nothing of the page");
  }
  if (auto it = body.find("pageRanges"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) return invalid("`pageRanges` must be a list");
    for (const auto& item : *it) {
      auto range = read_range(item);
      if (!range) return range.error();
      o.page_ranges.push_back(range.value());
    }
  }
  return o;
}

}  // namespace sanvelora::webdriver
