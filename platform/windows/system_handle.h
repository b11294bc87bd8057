// The program's handles and the system's on Windows: a handle is 32 bits wide in a 32-bit
// process, so the program keeps the system's value unchanged, failures included.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace randtable::platform {

inline Handle FromSystemHandle(HANDLE system) {
  return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(system));
}

inline HANDLE AsSystemHandle(Handle handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is an opaque value, kept in 32 bits
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

}  // namespace randtable::platform
