#pragma once
// Glob patterns as the access rules use them, compiled once and matched against the whole text,
// case included. Two flavours:
//   - Text globs (window and webview labels, page and target URLs): "*" matches any run of
//     characters, the empty run and "/" included; "**" means the same as "*".
//   - Path globs (file-system targets): "*" matches any run within one path component, "**" any
//     run across components.
// Every other character matches only itself; there are no classes, alternatives or escapes.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"

namespace sanvelora::access {

class Glob {
 public:
  enum class Flavour { Text, Path };

  // Compiles `pattern`. An empty pattern is refused: it would match only the empty label.
  static Result<Glob> compile(std::string_view pattern, Flavour flavour = Flavour::Text);

  // Builds a path glob from parts: literal text that is matched as written (for example a folder
  // substituted for a placeholder, which may itself contain '*') followed by a pattern.
  static Result<Glob> path_with_literal_prefix(std::string_view literal, std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  enum class Kind { Literal, AnyRun, AnyRunInComponent };
  struct Token {
    Kind kind;
    std::string text;  // for Literal
  };

  Glob() = default;
  void append(std::string_view pattern, Flavour flavour);

  std::string pattern_;
  std::vector<Token> tokens_;
};

}  // namespace sanvelora::access
