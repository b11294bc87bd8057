#include "console/system_io.h"

#include "console/io_result.h"

namespace randtable {

// This file and its header are where the system's failures become I/O results, which the next
// I/O check raises as the run-time error of the same number: a failed or short write is 101
// whatever the system said (WriteHandle, inline in the header), a failed read is its system code
// as SetSystemErrorResult maps it.

bool IsDevice(Handle handle) { return platform::IsCharDevice(handle); }

std::int32_t ReadHandle(Handle handle, void* buffer, std::int32_t capacity) {
  const platform::IoOutcome done = platform::ReadFrom(handle, buffer, capacity);
  const std::uint32_t systemError = platform::SystemErrorOf(done);
  // A closed pipe reads as end of input.
  if (systemError != 0 && systemError != platform::system_error::BrokenPipe) {
    SetSystemErrorResult(systemError);
  }
  return platform::CountOf(done);
}

}  // namespace randtable
