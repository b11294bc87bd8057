#include "console/system_io.h"

#include "console/io_result.h"

namespace randtable {

bool IsDevice(Handle handle) { return platform::IsCharDevice(handle); }

std::int32_t WriteHandle(Handle handle, const void* bytes, std::int32_t count) {
  const std::int32_t written = platform::WriteTo(handle, bytes, count);
  if (written != count) SetSystemErrorResult(platform::LastError());
  return written;
}

std::int32_t ReadHandle(Handle handle, void* buffer, std::int32_t capacity) {
  std::int32_t count = 0;
  if (!platform::ReadFrom(handle, buffer, capacity, count)) {
    const std::uint32_t systemError = platform::LastError();
    if (systemError != platform::system_error::BrokenPipe) SetSystemErrorResult(systemError);
  }
  return count;
}

}  // namespace randtable
