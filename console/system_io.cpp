#include "console/system_io.h"

#include "console/io_result.h"

namespace randtable {

bool Do_IsDevice(Handle handle) { return platform::SysIsCharDevice(handle); }

std::int32_t Do_Write(Handle handle, const void* bytes, std::int32_t count) {
  const std::int32_t written = platform::SysWrite(handle, bytes, count);
  if (written != count) SetSystemErrorResult(platform::SysLastError());
  return written;
}

std::int32_t Do_Read(Handle handle, void* buffer, std::int32_t capacity) {
  std::int32_t count = 0;
  if (!platform::SysRead(handle, buffer, capacity, count)) {
    const std::uint32_t systemError = platform::SysLastError();
    if (systemError != platform::SystemError::BrokenPipe) SetSystemErrorResult(systemError);
  }
  return count;
}

}  // namespace randtable
