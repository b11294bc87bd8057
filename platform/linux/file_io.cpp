// Reads and writes on Linux file descriptors, blocking as a console does: interrupted calls are
// made again and a non-blocking descriptor is waited on with poll. A write goes on after a short
// count until every byte is written or the system fails.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace randtable::platform {
namespace {

// errno in the system codes that the I/O result mapping expects.
std::uint32_t TranslateErrno(int error) {
  switch (error) {
    case EBADF:
      return system_error::InvalidHandle;
    case EACCES:
    case EPERM:
    case EISDIR:
      return system_error::AccessDenied;
    case EROFS:
      return system_error::WriteProtect;
    case ENOSPC:
      return system_error::DiskFull;
    default:
      return system_error::GeneralFailure;
  }
}

// After EINTR or EAGAIN the call is to be made again; after EAGAIN, once the fd is ready.
bool ShouldRetry(int fd, short events) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd waitFor{fd, events, 0};
  while (poll(&waitFor, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The outcome of a write that stopped short: the count written and why. A call that took nothing
// without an error would be made for ever, so it fails as EIO does.
IoOutcome StoppedWrite(std::int32_t written, ssize_t put) {
  return MakeIoOutcome(written, TranslateErrno(put < 0 ? errno : EIO));
}

// The rest of a write whose first call did not take every byte (`put` is what it returned): the
// calls go on after a short count, an interrupted call and a wait on a non-blocking descriptor,
// until every byte is written or the system fails. Out of line and cold: every write-out of a
// buffer is one call that takes it all.
[[gnu::noinline, gnu::cold]] IoOutcome WriteRest(int fd, const char* first, const char* end,
                                                 ssize_t put) {
  // The loop moves a pointer rather than a count, and the count written comes from it once.
  const char* next = first;
  for (;;) {
    if (put > 0) {
      next += put;
    } else if (put == 0 || !ShouldRetry(fd, POLLOUT)) {
      return StoppedWrite(static_cast<std::int32_t>(next - first), put);
    }
    if (next >= end) return MakeIoOutcome(static_cast<std::int32_t>(next - first), 0);
    put = write(fd, next, static_cast<size_t>(end - next));
  }
}

}  // namespace

IoOutcome ReadFrom(Handle handle, void* buffer, std::int32_t capacity) {
  const int fd = static_cast<int>(handle);
  for (;;) {
    const ssize_t got = read(fd, buffer, static_cast<size_t>(capacity));
    if (got >= 0) return MakeIoOutcome(static_cast<std::int32_t>(got), 0);
    if (!ShouldRetry(fd, POLLIN)) return MakeIoOutcome(0, TranslateErrno(errno));
  }
}

// The common case first: one call that takes every byte.
IoOutcome WriteTo(Handle handle, const void* bytes, std::int32_t count) {
  const int fd = static_cast<int>(handle);
  const auto* const first = static_cast<const char*>(bytes);
  if (count <= 0) return MakeIoOutcome(0, 0);
  const ssize_t put = write(fd, first, static_cast<size_t>(count));
  if (put == count) [[likely]]
    return MakeIoOutcome(count, 0);
  return WriteRest(fd, first, first + count, put);
}

}  // namespace randtable::platform
