// Operations on system handles, with failures brought to the I/O result.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace randtable {

using platform::Handle;

// True when the handle is a character device.
bool Do_IsDevice(Handle handle);

// One system write; returns the count written. A failure brings the system's error code into
// InOutRes.
std::int32_t Do_Write(Handle handle, const void* bytes, std::int32_t count);

// One system read of at most `capacity` bytes; returns the count read, 0 at end of input. A
// failure brings the system's error code into InOutRes as Do_Write does, except a broken pipe,
// which reads as end of input.
std::int32_t Do_Read(Handle handle, void* buffer, std::int32_t capacity);

}  // namespace randtable
