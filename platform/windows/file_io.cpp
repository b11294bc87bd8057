// Reads and writes on Windows handles: one ReadFile or WriteFile call each, with no overlapped
// structure. The system's error code is taken right after the failed call and passed on as it is.
#include <windows.h>

#include "platform/platform.h"

namespace randtable::platform {
namespace {

DWORD lastError = 0;

HANDLE AsSystemHandle(Handle handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is an opaque value, kept in 32 bits
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

}  // namespace

bool SysRead(Handle handle, void* buffer, std::int32_t capacity, std::int32_t& count) {
  DWORD got = 0;
  if (ReadFile(AsSystemHandle(handle), buffer, static_cast<DWORD>(capacity), &got, nullptr) ==
      FALSE) {
    lastError = GetLastError();
    count = 0;
    return false;
  }
  count = static_cast<std::int32_t>(got);
  return true;
}

bool SysWrite(Handle handle, const void* bytes, std::int32_t count, std::int32_t& written) {
  DWORD put = 0;
  const BOOL done =
      WriteFile(AsSystemHandle(handle), bytes, static_cast<DWORD>(count), &put, nullptr);
  if (done == FALSE) lastError = GetLastError();
  // The count the system reports, also after a failure; a short count is the caller's to judge.
  written = static_cast<std::int32_t>(put);
  return done != FALSE;
}

void SysClose(Handle handle) { CloseHandle(AsSystemHandle(handle)); }

std::uint32_t SysLastError() { return lastError; }

}  // namespace randtable::platform
