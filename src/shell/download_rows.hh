#pragma once
// The rows of a page's select written into a download the host writes (written_download.hh) by
// the host itself, so that a large table reaches the file without its rows crossing to the page
// and its text back: the page's backup export asks for each table's rows this way. The shell hands
// the pieces to the download; what runs the select is given at start-up (the SQL service).
#include <cstddef>
#include <functional>
#include <string>

#include "shell/invocation.hh"

namespace sanvelora::shell {

// The select, on the window's connection `db`, and where its rows stand in the file: as the
// elements of a list `depth` levels deep in a document indented by two spaces.
struct DownloadRowsRequest {
  std::string window;
  std::string db;
  std::string query;
  Json values;
  int depth = 0;
};

// Runs the select and hands `piece` the rows' text a piece of at least `piece_bytes` at a time,
// from any thread, in order; `piece` answers false once the download takes no more, and may
// wait until the pieces before have been written. `respond` answers the number of rows.
using DownloadRows = std::function<void(DownloadRowsRequest request, std::size_t piece_bytes,
                                        std::function<bool(std::string&&)> piece, Responder respond)>;

}  // namespace sanvelora::shell
