/*
 * Compiles a star pattern into literal and wildcard tokens and matches whole texts against them.
 * Both factories check for empty input and then let append() do the splitting. matches() carries a
 * set of reachable text positions from token to token and changes nothing in the object, so one
 * Glob can serve many texts.
 */
#include "shell/access/glob.hh"

namespace sanvelora::access {

Result<Glob> Glob::compile(std::string_view pattern, Flavour flavour) {
  if (pattern.empty()) return fail("empty glob pattern");
  Glob glob;
  glob.pattern_ = std::string(pattern);
  glob.append(pattern, flavour);
  return glob;
}

Result<Glob> Glob::path_with_literal_prefix(std::string_view literal, std::string_view pattern) {
  if (literal.empty() && pattern.empty()) return fail("empty glob pattern");
  Glob glob;
  glob.pattern_ = std::string(literal) + std::string(pattern);
  if (!literal.empty()) glob.tokens_.push_back({Kind::Literal, std::string(literal)});
  glob.append(pattern, Flavour::Path);
  return glob;
}

void Glob::append(std::string_view pattern, Flavour flavour) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '*') {
      std::size_t run = 0;
      while (i < pattern.size() && pattern[i] == '*') ++i, ++run;
      // In a path glob a single star stops at "/", while two or more, "***" included, cross it.
      const Kind kind = (flavour == Flavour::Text || run >= 2) ? Kind::AnyRun : Kind::AnyRunInComponent;
      // Adjacent wildcards collapse; the wider one wins.
      if (!tokens_.empty() && tokens_.back().kind != Kind::Literal) {
        if (kind == Kind::AnyRun) tokens_.back().kind = Kind::AnyRun;
        continue;
      }
      tokens_.push_back({kind, {}});
      continue;
    }
    const std::size_t end = pattern.find('*', i);
    const std::string_view literal = pattern.substr(i, end == std::string_view::npos ? end : end - i);
    // Holds when the pattern starts with text right after a literal prefix; both parts then form
    // one token.
    if (!tokens_.empty() && tokens_.back().kind == Kind::Literal) {
      tokens_.back().text += literal;
    } else {
      tokens_.push_back({Kind::Literal, std::string(literal)});
    }
    i += literal.size();
  }
}

bool Glob::matches(std::string_view text) const {
  // reach[i]: the tokens so far can consume exactly text[0, i). One pass per token, so the cost is
  // bounded by tokens × text length, with no backtracking blow-up.
  std::vector<char> reach(text.size() + 1, 0);
  reach[0] = 1;
  for (const Token& token : tokens_) {
    std::vector<char> next(text.size() + 1, 0);
    switch (token.kind) {
      case Kind::Literal:
        // Written as a sum because sizes are unsigned: a subtraction would wrap when the text is
        // shorter than the literal.
        for (std::size_t i = 0; i + token.text.size() <= text.size(); ++i) {
          if (reach[i] && text.compare(i, token.text.size(), token.text) == 0) next[i + token.text.size()] = 1;
        }
        break;
      case Kind::AnyRun: {
        bool on = false;
        for (std::size_t i = 0; i <= text.size(); ++i) {
          on = on || reach[i];
          next[i] = on;
        }
        break;
      }
      case Kind::AnyRunInComponent: {
        bool on = false;
        for (std::size_t i = 0; i <= text.size(); ++i) {
          on = on || reach[i];
          next[i] = on;
          if (i < text.size() && text[i] == '/') on = false;
        }
        break;
      }
    }
    reach = std::move(next);
  }
  return reach[text.size()] != 0;
}

}  // namespace sanvelora::access
