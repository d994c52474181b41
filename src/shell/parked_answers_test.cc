/*
 * Parks texts in tables of its own, not the shell's shared one, and reads them back piece by
 * piece. The tests cover lists cut at given commas, other texts cut by size, and the rule that a
 * window reaches only its own answers. The two helpers find the commas and collect the pieces.
 */
#include "shell/parked_answers.hh"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sanvelora::shell {
namespace {

using nlohmann::json;

// The commas between the elements of a list of flat objects (as the SQL service writes rows).
std::vector<std::size_t> commas_between_elements(const std::string& text, std::size_t every) {
  std::vector<std::size_t> breaks;
  for (std::size_t at = text.find("},{"); at != std::string::npos; at = text.find("},{", at + 1)) {
    // The comma is one past the match. A break is kept only when it lies at least `every` bytes
    // after the last one, so 1 puts each element in a piece of its own and larger values group
    // several.
    if (at + 1 - (breaks.empty() ? 0 : breaks.back()) >= every) breaks.push_back(at + 1);
  }
  return breaks;
}

std::vector<std::string> all_pieces(ParkedAnswers& answers, const ParkedAnswer& parked, const std::string& owner) {
  std::vector<std::string> pieces;
  // Goes up in order, as asking for the last piece removes the answer.
  for (std::size_t i = 0; i < parked.pieces; ++i) {
    auto piece = answers.piece(parked.name, owner, i);
    EXPECT_TRUE(piece.has_value()) << i;
    pieces.push_back(piece.value_or(""));
  }
  return pieces;
}

TEST(ParkedAnswers, AListCutAtItsBreaksComesAsListsOfItsElementsInOrder) {
  std::string text = "[";
  // The notes hold commas and brackets of their own, which must come through uncut; their lengths
  // vary so that the breaks are unevenly spaced.
  for (int i = 0; i < 30; ++i)
    text += (i ? "," : "") + json{{"id", i}, {"note", std::string(i % 7, 'x') + ",[]{}"}}.dump();
  text += "]";
  for (std::size_t every : {1, 40, 100}) {
    ParkedAnswers answers;
    const auto breaks = commas_between_elements(text, every);
    // The 64 plays no part here: valid breaks take precedence over the piece size.
    const ParkedAnswer parked = answers.park("main", text, breaks, 64);
    EXPECT_TRUE(parked.lists);
    EXPECT_EQ(parked.pieces, breaks.size() + 1);
    json elements = json::array();
    for (const auto& piece : all_pieces(answers, parked, "main")) {
      for (auto& element : json::parse(piece)) elements.push_back(element);
    }
    EXPECT_EQ(elements, json::parse(text)) << every;
    EXPECT_EQ(answers.size(), 0u) << "let go once its last piece is given";
  }
}

TEST(ParkedAnswers, AnyOtherTextComesInSlicesThatJoinToIt) {
  // Slices of at most 5 bytes, never starting inside a UTF-8 sequence: a text that is no list, a
  // list without breaks (one long element), and a list whose breaks are out of order or no commas
  // between its elements, which are not trusted.
  const std::vector<std::pair<std::string, std::vector<std::size_t>>> cases = {
      {"{\"a\":\"ë😀€x\",\"b\":[1,2,3]}", {}},
      {"{\"a\":\"ë😀€x\",\"b\":[1,2,3]}", {3}},
      {"[\"ë😀€x, one long element\"]", {}},
      {"[1,2,3,4]", {4, 2}},
      {"[1,2,3,4]", {3}},
  };
  // In "[1,2,3,4]" offset 4 is a comma but 2 does not come after it, and offset 3 is the digit 2;
  // both lists fall back to the slices "[1,2," and "3,4]".
  for (const auto& [text, breaks] : cases) {
    ParkedAnswers answers;
    const ParkedAnswer parked = answers.park("main", text, breaks, 5);
    EXPECT_FALSE(parked.lists) << text;
    std::string joined;
    for (const auto& piece : all_pieces(answers, parked, "main")) {
      EXPECT_FALSE(piece.empty());
      EXPECT_LE(piece.size(), 5u);
      // A byte whose top two bits are 10 continues a UTF-8 sequence, so no piece may begin with
      // one.
      EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << piece;
      joined += piece;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(answers.size(), 0u);
  }
}

TEST(ParkedAnswers, OnlyTheWindowThatAskedReadsItsAnswer) {
  ParkedAnswers answers;
  // Two pieces, "[1]" and "[2]", so index 2 below is just past the end.
  const ParkedAnswer first = answers.park("main", "[1,2]", {2}, 1);
  const ParkedAnswer second = answers.park("main", "[3]", {}, 10);
  EXPECT_EQ(first.name.size(), 32u);
  EXPECT_NE(first.name, second.name);
  EXPECT_EQ(answers.piece(first.name, "settings", 0), std::nullopt);
  EXPECT_EQ(answers.piece(first.name.substr(1), "main", 0), std::nullopt);
  EXPECT_EQ(answers.piece(first.name, "main", 2), std::nullopt);
  EXPECT_EQ(answers.piece(first.name, "main", 0), "[1]");
  // A drop by another window changes nothing: both answers are still there.
  answers.drop(first.name, "settings");
  EXPECT_EQ(answers.size(), 2u);
  answers.drop(first.name, "main");
  EXPECT_EQ(answers.piece(first.name, "main", 1), std::nullopt);
  answers.park("settings", "[4]", {}, 10);
  // Takes the second answer, never read, and leaves the one that belongs to "settings".
  answers.forget("main");
  EXPECT_EQ(answers.piece(second.name, "main", 0), std::nullopt);
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace sanvelora::shell
