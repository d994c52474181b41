#pragma once
// The prepared statements of one connection, kept by their text, so that a statement the pages
// send again and again is parsed and planned once. Each is kept with where the text after it
// begins, for queries of several statements. Bounded: beyond `capacity` the statement used
// longest ago is finalized. SQLite prepares a kept statement again by itself when the schema has
// changed since.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "services/sql/statement.hh"

namespace sanvelora::sql {

class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}

  struct Kept {
    Statement statement;
    std::size_t tail = 0;  // where the text after the statement begins
  };

  // The statement kept under `key`, or nullptr.
  Kept* find(const std::string& key);
  // Keeps `kept` under `key` and answers it; makes room first when full.
  Kept& keep(std::string key, Kept kept);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Kept kept;
    std::uint64_t used = 0;
  };

  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace sanvelora::sql
