// The Windows layer's SysWrite over a stand-in for WriteFile that takes only part of each call:
// 1 to 7 bytes, in turn. The layer's source is compiled here once more, in a namespace of its own
// and with WriteFile named to the stand-in, so that the probe's other routes keep the real one.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace partial_write {

// The names of the layer's header, which is included once, outside this namespace.
using ::randtable::platform::Handle;
namespace randtable::platform {
namespace SystemError = ::randtable::platform::SystemError;
}  // namespace randtable::platform

std::string taken;
DWORD calls = 0;

// Takes 1 to 7 of the bytes asked, never more, and keeps them in `taken`.
BOOL TakePart(HANDLE /*handle*/, LPCVOID bytes, DWORD count, LPDWORD put, LPOVERLAPPED /*ov*/) {
  const DWORD part = count < calls % 7 + 1 ? count : calls % 7 + 1;
  ++calls;
  taken.append(static_cast<const char*>(bytes), part);
  *put = part;
  return TRUE;
}

#define WriteFile TakePart
// NOLINTNEXTLINE(bugprone-suspicious-include): the layer itself, over the stand-in
#include "platform/windows/file_io.cpp"
#undef WriteFile

}  // namespace partial_write

// Writes 1000 bytes through the stand-in, then shows on standard output what it took. Exit code
// 0 when SysWrite reported every byte written, 3 otherwise.
int RunPartialWrite() {
  std::string sent;
  for (int k = 0; k < 1000; ++k) sent += static_cast<char>('a' + k % 26);
  const std::int32_t written = partial_write::randtable::platform::SysWrite(
      0, sent.data(), static_cast<std::int32_t>(sent.size()));
  DWORD shown = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), partial_write::taken.data(),
            static_cast<DWORD>(partial_write::taken.size()), &shown, nullptr);
  return written == static_cast<std::int32_t>(sent.size()) ? 0 : 3;
}
