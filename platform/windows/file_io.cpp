// Reads and writes on Windows handles, with no overlapped structure: one ReadFile call for a read
// (the system has no interrupted read to make again), and WriteFile calls until every byte is
// written or one fails. The system's error code is taken right after the failed call and passed on
// as it is.
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/system_handle.h"

namespace randtable::platform {
namespace {

// The codes that the program names are the system's own.
static_assert(system_error::AccessDenied == ERROR_ACCESS_DENIED);
static_assert(system_error::InvalidHandle == ERROR_INVALID_HANDLE);
static_assert(system_error::WriteProtect == ERROR_WRITE_PROTECT);
static_assert(system_error::GeneralFailure == ERROR_GEN_FAILURE);
static_assert(system_error::SharingViolation == ERROR_SHARING_VIOLATION);
static_assert(system_error::BrokenPipe == ERROR_BROKEN_PIPE);
static_assert(system_error::DiskFull == ERROR_DISK_FULL);
static_assert(system_error::DirNotEmpty == ERROR_DIR_NOT_EMPTY);
static_assert(system_error::AlreadyExists == ERROR_ALREADY_EXISTS);

}  // namespace

IoOutcome ReadFrom(Handle handle, void* buffer, std::int32_t capacity) {
  DWORD got = 0;
  if (ReadFile(AsSystemHandle(handle), buffer, static_cast<DWORD>(capacity), &got, nullptr) ==
      FALSE) {
    return MakeIoOutcome(0, GetLastError());
  }
  return MakeIoOutcome(static_cast<std::int32_t>(got), 0);
}

IoOutcome WriteTo(Handle handle, const void* bytes, std::int32_t count) {
  const auto* next = static_cast<const char*>(bytes);
  std::int32_t written = 0;
  while (written < count) {
    DWORD put = 0;
    if (WriteFile(AsSystemHandle(handle), next + written, static_cast<DWORD>(count - written), &put,
                  nullptr) == FALSE) {
      return MakeIoOutcome(written + static_cast<std::int32_t>(put), GetLastError());
    }
    // A handle that takes nothing would be asked for ever.
    if (put == 0) return MakeIoOutcome(written, ERROR_WRITE_FAULT);
    written += static_cast<std::int32_t>(put);
  }
  return MakeIoOutcome(written, 0);
}

}  // namespace randtable::platform
