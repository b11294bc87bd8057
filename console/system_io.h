// Operations on system handles, with failures brought to the I/O result.
#pragma once

#include <cstdint>

#include "console/io_result.h"
#include "platform/platform.h"

namespace randtable {

using platform::Handle;

// True when the handle is a character device.
bool IsDevice(Handle handle);

// One system write of all `count` bytes; returns the count written. A failed or short write sets
// IoResult to WriteFailed, whatever the system said. Inline: every write-out of a buffer makes
// one.
inline std::int32_t WriteHandle(Handle handle, const void* bytes, std::int32_t count) {
  const std::int32_t written = platform::CountOf(platform::WriteTo(handle, bytes, count));
  if (written != count) [[unlikely]]
    SetIoResult(WriteFailed);
  return written;
}

// One system read of at most `capacity` bytes; returns the count read, 0 at end of input. A
// failure brings the system's error code into IoResult (SetSystemErrorResult), except a broken
// pipe, which reads as end of input.
std::int32_t ReadHandle(Handle handle, void* buffer, std::int32_t capacity);

}  // namespace randtable
