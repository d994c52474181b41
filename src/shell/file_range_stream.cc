/*
 * Implements a GInputStream over a file descriptor that serves one byte range with pread. The
 * factory at the end creates the object and hands it the descriptor and offsets; each read then
 * starts at the current offset, is capped at the end and moves the offset on. Plain and polled
 * reads go through the same function. The offsets have no lock of their own, so reads of one
 * stream must follow one another.
 */
#include "shell/file_range_stream.hh"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sanvelora::shell {

namespace {

// GObject's own layout: the parent instance first, then our members.
struct RangeStream {
  GInputStream parent;
  // Is -1 while the stream holds no file: before the factory sets it and after a close.
  int fd;
  // Offset of the next byte to read. It must not pass `to`, or the unsigned subtraction in the
  // read would wrap round to a huge count.
  std::uint64_t at;
  std::uint64_t to;
};

struct RangeStreamClass {
  GInputStreamClass parent_class;
};

// Declared early because the macro below names it, while its body needs functions defined further
// down.
void range_stream_pollable_init(GPollableInputStreamInterface* iface);
G_DEFINE_TYPE_WITH_CODE(RangeStream, range_stream, G_TYPE_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, range_stream_pollable_init))

RangeStream* range_stream_of(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, range_stream_get_type(), RangeStream);
}

gssize range_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  RangeStream* self = range_stream_of(stream);
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  const std::uint64_t left = self->to - self->at;
  // For the range 10 to 20 and a buffer of 1000 this asks for 10 bytes, so nothing beyond the
  // range is read.
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
  // Zero tells GIO that the stream has ended.
  if (wanted == 0) return 0;
  for (;;) {
    const ssize_t n = ::pread(self->fd, buffer, wanted, static_cast<off_t>(self->at));
    // A signal came before any byte was read; the offset has not moved, so the same read is simply
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since the calls that build the error may change errno.
      const int code = errno;
      g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
      return -1;
    }
    // A file shortened since it was opened ends the stream where it now ends.
    if (n == 0) self->to = self->at;
    self->at += static_cast<std::uint64_t>(n);
    return n;
  }
}

gboolean range_stream_close(GInputStream* stream, GCancellable*, GError**) {
  RangeStream* self = range_stream_of(stream);
  if (self->fd >= 0) ::close(self->fd);
  self->fd = -1;
  return TRUE;
}

void range_stream_finalize(GObject* object) {
  RangeStream* self = range_stream_of(object);
  // Covers a stream that still holds its file; after a close the descriptor is -1 and is not
  // closed twice.
  if (self->fd >= 0) ::close(self->fd);
  self->fd = -1;
  G_OBJECT_CLASS(range_stream_parent_class)->finalize(object);
}

void range_stream_class_init(RangeStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = range_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = range_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = range_stream_close;
}

gboolean range_stream_can_poll(GPollableInputStream*) { return TRUE; }
gboolean range_stream_is_readable(GPollableInputStream*) { return TRUE; }
// Never waited on: a file is always readable. A source that is ready at once, should GIO ask.
GSource* range_stream_create_source(GPollableInputStream* stream, GCancellable* cancellable) {
  GSource* base = g_timeout_source_new(0);
  GSource* source = g_pollable_source_new_full(stream, base, cancellable);
  // The new source keeps its own reference to the timer, so ours is given up here.
  g_source_unref(base);
  return source;
}
gssize range_stream_read_nonblocking(GPollableInputStream* stream, void* buffer, gsize count, GError** error) {
  return range_stream_read(G_INPUT_STREAM(stream), buffer, count, nullptr, error);
}
void range_stream_pollable_init(GPollableInputStreamInterface* iface) {
  iface->can_poll = range_stream_can_poll;
  iface->is_readable = range_stream_is_readable;
  iface->create_source = range_stream_create_source;
  iface->read_nonblocking = range_stream_read_nonblocking;
}

void range_stream_init(RangeStream* self) {
  self->fd = -1;
  self->at = 0;
  self->to = 0;
}

}  // namespace

GObjectPtr<GInputStream> file_range_stream(UniqueFd file, std::uint64_t from, std::uint64_t to) {
  auto* stream = static_cast<RangeStream*>(g_object_new(range_stream_get_type(), nullptr));
  // Read in order from start to end: the kernel reads further ahead.
  ::posix_fadvise(file.get(), static_cast<off_t>(from), static_cast<off_t>(to - std::min(from, to)),
                  POSIX_FADV_SEQUENTIAL);
  // Ownership passes to the stream; without release the parameter's destructor would close the
  // file under it.
  stream->fd = file.release();
  stream->at = from;
  // A start beyond the end gives an empty range: 20 to 10 is stored as 20 to 20, and the first
  // read returns 0.
  stream->to = std::max(from, to);
  return GObjectPtr<GInputStream>(G_INPUT_STREAM(stream));
}

}  // namespace sanvelora::shell
