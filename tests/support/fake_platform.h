// An in-memory stand-in for the handles and their I/O: input handed out in chosen chunks, every
// system write recorded with its bytes, and failures on demand.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace randtable::fake {

struct FakeHandle {
  bool device = false;
  // Each read hands out the front chunk, at most the asked count of it; the rest stays in front.
  std::deque<std::string> chunks;
  // Reads past the chunks fail with this system code when it is not 0, else read end of input.
  std::uint32_t readError = 0;
  // Every system write, one entry each.
  std::vector<std::string> writes;
  // Writes fail with this system code when it is not 0; a failed write reports 0 bytes written.
  std::uint32_t writeError = 0;
  // When set, a write takes this many bytes fewer than asked and then fails with code 112 (the
  // disk is full), as the seam reports a write that cannot finish.
  std::int32_t shortBy = 0;
  // When not 0, only the write of this number (1 for the first) fails, with code 29 (a write
  // fault), and takes nothing; the writes before and after it go through.
  std::int32_t failingWrite = 0;
  // When set, called at the start of every write: a test's way to make something happen inside one.
  void (*duringWrite)() = nullptr;
  std::int32_t reads = 0;

  // All bytes written, in order.
  [[nodiscard]] std::string Written() const;
  // The sizes of the writes, in order.
  [[nodiscard]] std::vector<std::size_t> WriteSizes() const;
};

// Forgets every handle's state.
void Reset();

// The state behind a handle (0, 1 and 2 are the standard handles).
FakeHandle& At(platform::Handle handle);

}  // namespace randtable::fake
