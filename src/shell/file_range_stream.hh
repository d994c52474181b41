#pragma once
// A stream of the bytes [from, to) of an open file, for WebKit to read as the body of an
// app-scheme answer: WebKit reads no further than the range, which it would do with a plain file
// stream. The stream can be polled and is always ready, so WebKit reads it from the main loop
// 8 KiB at a time without waiting: each read is one pread, which the kernel's read-ahead (the file
// is read in order) answers from memory. Measured on 300 MB: 2.5 s, against 11 s for the same
// reads run on GIO's threads, whose hand-offs cost more than the reads.
#include <gio/gio.h>

#include <cstdint>

#include "base/unique_fd.hh"
#include "shell/gobject_ptr.hh"

namespace sanvelora::shell {

// Takes the file; it is closed with the stream.
GObjectPtr<GInputStream> file_range_stream(UniqueFd file, std::uint64_t from, std::uint64_t to);

}  // namespace sanvelora::shell
