#include "console/system_io.h"

#include "console/io_result.h"

namespace randtable {

// This file is where the system's failures become I/O results, which the next I/O check raises
// as the run-time error of the same number: a failed or short write is 101 whatever the system
// said, a failed read is its system code as SetSystemErrorResult maps it.

bool IsDevice(Handle handle) { return platform::IsCharDevice(handle); }

std::int32_t WriteHandle(Handle handle, const void* bytes, std::int32_t count) {
  const platform::IoOutcome done = platform::WriteTo(handle, bytes, count);
  if (done.count != count) SetIoResult(WriteFailed);
  return done.count;
}

std::int32_t ReadHandle(Handle handle, void* buffer, std::int32_t capacity) {
  const platform::IoOutcome done = platform::ReadFrom(handle, buffer, capacity);
  // A closed pipe reads as end of input.
  if (done.systemError != 0 && done.systemError != platform::system_error::BrokenPipe) {
    SetSystemErrorResult(done.systemError);
  }
  return done.count;
}

}  // namespace randtable
