// The Windows layer's WriteTo over a stand-in for WriteFile that takes only part of each call:
// 1 to 7 bytes, in turn, while it has room, and then nothing. The layer's source is compiled here
// once more, in a namespace of its own and with WriteFile named to the stand-in, so that the
// probe's other routes keep the real one.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace partial_write {

// The names of the layer's header, which is included once, outside this namespace.
using ::randtable::platform::Handle;
using ::randtable::platform::IoOutcome;
using ::randtable::platform::MakeIoOutcome;
namespace randtable::platform {
namespace system_error = ::randtable::platform::system_error;
}  // namespace randtable::platform

std::string Taken;
DWORD Calls = 0;
DWORD Room = MAXDWORD;     // the bytes that the stand-in still takes
DWORD CallsOfNothing = 0;  // calls that took nothing

// A layer that asked again and again after a call that took nothing would loop for ever: at the
// 100th such call the stand-in fails, so that the fault shows as a count, not as a hang.
constexpr DWORD GivesUpAfter = 100;
constexpr DWORD GivesUpWith = ERROR_OPERATION_ABORTED;

// Takes 1 to 7 of the bytes asked, never more than `Room`, and keeps them in `Taken`.
BOOL TakePart(HANDLE /*handle*/, LPCVOID bytes, DWORD count, LPDWORD put, LPOVERLAPPED /*ov*/) {
  DWORD part = Calls % 7 + 1;
  if (part > count) part = count;
  if (part > Room) part = Room;
  ++Calls;
  if (part == 0 && ++CallsOfNothing == GivesUpAfter) {
    *put = 0;
    SetLastError(GivesUpWith);
    return FALSE;
  }
  Room -= part;
  Taken.append(static_cast<const char*>(bytes), part);
  *put = part;
  return TRUE;
}

// NOLINTNEXTLINE(readability-identifier-naming): the system's own name, pointed at the stand-in
#define WriteFile TakePart
// NOLINTNEXTLINE(bugprone-suspicious-include): the layer itself, over the stand-in
#include "platform/windows/file_io.cpp"
#undef WriteFile

// 1000 bytes, a to z over and over.
std::string Alphabet() {
  std::string sent;
  for (int k = 0; k < 1000; ++k) sent += static_cast<char>('a' + k % 26);
  return sent;
}

void Show(const std::string& text) {
  DWORD shown = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &shown,
            nullptr);
}

}  // namespace partial_write

// Writes 1000 bytes through the stand-in, then shows on standard output what it took. Exit code
// 0 when WriteTo reported every byte written and no error, 3 otherwise.
int RunPartialWrite() {
  const std::string sent = partial_write::Alphabet();
  const auto written = partial_write::randtable::platform::WriteTo(
      0, sent.data(), static_cast<std::int32_t>(sent.size()));
  partial_write::Show(partial_write::Taken);
  return written == ::randtable::platform::MakeIoOutcome(static_cast<std::int32_t>(sent.size()), 0)
             ? 0
             : 3;
}

// Writes 1000 bytes through the stand-in with room for 12 of them, then shows on standard output
// what it took and "written W, calls C, of nothing N, error E": the count that WriteTo returned,
// the stand-in's calls, those of them that took nothing, and the error that came with the count.
int RunWriteThatTakesNothing() {
  partial_write::Room = 12;
  const std::string sent = partial_write::Alphabet();
  const auto written = partial_write::randtable::platform::WriteTo(
      0, sent.data(), static_cast<std::int32_t>(sent.size()));
  char summary[128];
  std::snprintf(summary, sizeof summary, "\nwritten %ld, calls %lu, of nothing %lu, error %lu",
                static_cast<long>(CountOf(written)), partial_write::Calls,
                partial_write::CallsOfNothing, static_cast<unsigned long>(SystemErrorOf(written)));
  partial_write::Show(partial_write::Taken + summary);
  return 0;
}
