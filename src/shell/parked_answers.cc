/*
 * Stores a long text under a random name with the offsets where its pieces end, and cuts out a
 * piece only when it is asked for. park uses the given breaks if they hold up and computes slices
 * otherwise; piece works from the stored offsets in both cases. An entry goes with its last piece,
 * or through drop or forget.
 */
#include "shell/parked_answers.hh"

#include "base/random_hex.hh"

namespace sanvelora::shell {

namespace {

// Ends of slices of about `piece_bytes`, each moved back to the start of a UTF-8 sequence.
std::vector<std::size_t> slice_ends(std::string_view text, std::size_t piece_bytes) {
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  while (text.size() - at > piece_bytes) {
    // With 5-byte pieces, "aaaaë" (6 bytes) would be cut at 5, inside the ë; the end moves back to
    // 4, giving 4 and 2 bytes. It stays past `at`, so the loop advances.
    std::size_t end = at + piece_bytes;
    while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    ends.push_back(end);
    at = end;
  }
  ends.push_back(text.size());
  return ends;
}

// The commas that can end a piece: inside the list, in order.
std::vector<std::size_t> list_ends(std::string_view text, const std::vector<std::size_t>& breaks) {
  std::vector<std::size_t> ends;
  for (std::size_t comma : breaks) {
    // One bad offset voids them all, and park falls back to slices. Whether a comma lies between
    // elements or inside one is not checked here: that is up to the caller.
    if (comma <= (ends.empty() ? 0 : ends.back()) || comma + 1 >= text.size() || text[comma] != ',') return {};
    ends.push_back(comma);
  }
  ends.push_back(text.size());
  return ends;
}

}  // namespace

ParkedAnswer ParkedAnswers::park(std::string owner, std::string text, const std::vector<std::size_t>& breaks,
                                 std::size_t piece_bytes) {
  Parked parked{std::move(owner), std::move(text), {}, false};
  const bool list = parked.text.size() >= 2 && parked.text.front() == '[' && parked.text.back() == ']';
  if (list && !breaks.empty()) parked.ends = list_ends(parked.text, breaks);
  parked.lists = !parked.ends.empty();
  // A size of 0 would never advance slice_ends, so it means one piece.
  if (!parked.lists) parked.ends = slice_ends(parked.text, piece_bytes == 0 ? parked.text.size() : piece_bytes);
  ParkedAnswer answer{random_hex(32), parked.ends.size(), parked.lists};
  answers_.insert_or_assign(answer.name, std::move(parked));
  return answer;
}

std::optional<std::string> ParkedAnswers::piece(std::string_view name, std::string_view owner, std::size_t index) {
  auto it = answers_.find(name);
  if (it == answers_.end() || it->second.owner != owner || index >= it->second.ends.size()) return std::nullopt;
  const Parked& parked = it->second;
  const std::size_t from = index == 0 ? 0 : parked.ends[index - 1];
  const std::size_t to = parked.ends[index];
  std::string piece;
  if (parked.lists) {
    // The elements between the commas (or the list's brackets), as a list of their own.
    const std::size_t first = from + 1;
    // "[1,2]" cut at 2 has the ends 2 and 5: piece 0 takes offsets 1 to 2, "[1]", and piece 1
    // takes 3 to 4, "[2]", without the closing bracket.
    const std::size_t last = index + 1 == parked.ends.size() ? to - 1 : to;
    piece.reserve(last - first + 2);
    piece += '[';
    piece.append(parked.text, first, last - first);
    piece += ']';
  } else {
    piece.assign(parked.text, from, to - from);
  }
  // Earlier pieces can be read again until the last one is asked for.
  if (index + 1 == parked.ends.size()) answers_.erase(it);
  return piece;
}

void ParkedAnswers::drop(std::string_view name, std::string_view owner) {
  auto it = answers_.find(name);
  if (it != answers_.end() && it->second.owner == owner) answers_.erase(it);
}

void ParkedAnswers::forget(std::string_view owner) {
  std::erase_if(answers_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

ParkedAnswers& parked_answers() {
  static ParkedAnswers answers;
  return answers;
}

}  // namespace sanvelora::shell
