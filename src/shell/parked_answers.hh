#pragma once
// Long answers, kept in the host and read by the page a piece at a time. A reply carries its value
// between the processes as one message, copied into fresh memory several times on the way, and an
// export's largest answer (over 100 MB) took seconds that way; pieces of answer_piece_bytes travel
// through memory used again and again, and a list's pieces, being lists themselves, are parsed in
// the page as they come, so that it never holds the whole text. Main thread only.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sanvelora::shell {

// Answers at least this long are parked; shorter ones travel whole in the reply.
inline constexpr std::size_t parked_answer_bytes = 2 << 20;

// The name under which the bridge script asks for a piece, with {"answer": <name>, "piece": <i>},
// or lets go of the rest of an answer, with {"answer": <name>, "drop": true}. Not the name of any
// command.
inline constexpr std::string_view parked_piece_request = ".answer-piece";

struct ParkedAnswer {
  std::string name;  // unguessable
  std::size_t pieces = 0;
  // The pieces are lists whose elements, in order, are the answer's; otherwise they are cuts of
  // its text, to be joined.
  bool lists = false;
};

class ParkedAnswers {
 public:
  // Keeps the JSON text for the window labelled `owner`. With `breaks` (the offsets of commas
  // between elements of the list the text is, see Reply::breaks) it is cut there into lists;
  // otherwise into slices of about `piece_bytes`, never inside a UTF-8 sequence.
  ParkedAnswer park(std::string owner, std::string text, const std::vector<std::size_t>& breaks,
                    std::size_t piece_bytes);
  // Piece `index` of that answer, given only to its window (another window's request is refused
  // and leaves the answer in place). The answer is let go once its last piece is given.
  std::optional<std::string> piece(std::string_view name, std::string_view owner, std::size_t index);
  // Lets go of the rest of an answer the window will not read.
  void drop(std::string_view name, std::string_view owner);
  // Lets go of a window's answers not yet read (its page is gone).
  void forget(std::string_view owner);
  std::size_t size() const { return answers_.size(); }

 private:
  struct Parked {
    std::string owner;
    std::string text;
    std::vector<std::size_t> ends;  // where each piece ends; the last is the text's end
    bool lists = false;
  };
  std::map<std::string, Parked, std::less<>> answers_;
};

// The shell's one table.
ParkedAnswers& parked_answers();

}  // namespace sanvelora::shell
