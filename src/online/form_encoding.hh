#pragma once
// application/x-www-form-urlencoded, for form bodies and query strings: a space becomes "+", and
// every byte but ASCII letters, digits and "*", "-", ".", "_" is written as %XX (upper-case hex).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sanvelora::online {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

std::string form_encode(std::string_view text);

// "k1=v1&k2=v2", pairs in the order given.
std::string form_pairs(const FormPairs& pairs);

// The reverse of form_encode: "+" is a space and %XX the byte it names; a "%" not followed by two
// hex digits stays as it is.
std::string form_decode(std::string_view text);

// The pairs of a query (without its "?"), split at "&" and at each pair's first "=", decoded;
// empty pieces are skipped.
FormPairs parse_form_pairs(std::string_view query);

}  // namespace sanvelora::online
