/*
 * Keeps one FakeHandle per handle in a map and answers the platform layer's reads and writes from
 * it, so no real descriptor is touched. A test sets chunks and failures through At, the code under
 * test calls ReadFrom and WriteTo, and the test then inspects what was recorded. Reset drops all
 * of it between cases.
 */
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace randtable::fake {
namespace {

std::map<platform::Handle, FakeHandle>& Handles() {
  static std::map<platform::Handle, FakeHandle> handles;
  return handles;
}

// The code of a write that stopped short.
constexpr std::uint32_t DiskFull = 112;
// The code of the one write that fails.
constexpr std::uint32_t WriteFault = 29;

}  // namespace

std::string FakeHandle::Written() const {
  std::string all;
  for (const auto& write : writes) all += write;
  return all;
}

std::vector<std::size_t> FakeHandle::WriteSizes() const {
  std::vector<std::size_t> sizes;
  for (const auto& write : writes) sizes.push_back(write.size());
  return sizes;
}

void Reset() { Handles().clear(); }

// A handle asked for the first time gets a default state here. The reference stays valid while
// other handles are added, but not past Reset.
FakeHandle& At(platform::Handle handle) { return Handles()[handle]; }

}  // namespace randtable::fake

namespace randtable::platform {

// Handles 0, 1 and 2, as on Linux.
Handle StdHandle(StdHandleKind kind) { return static_cast<Handle>(kind); }

bool IsCharDevice(Handle handle) { return fake::At(handle).device; }

IoOutcome ReadFrom(Handle handle, void* buffer, std::int32_t capacity) {
  fake::FakeHandle& state = fake::At(handle);
  ++state.reads;
  if (state.chunks.empty()) return MakeIoOutcome(0, state.readError);
  std::string& front = state.chunks.front();
  const std::size_t size = std::min(front.size(), static_cast<std::size_t>(capacity));
  std::memcpy(buffer, front.data(), size);
  // A chunk of six bytes read with capacity 4 comes out as 4 and then 2; one read never joins two
  // chunks.
  front.erase(0, size);
  if (front.empty()) state.chunks.pop_front();
  return MakeIoOutcome(static_cast<std::int32_t>(size), 0);
}

IoOutcome WriteTo(Handle handle, const void* bytes, std::int32_t count) {
  fake::FakeHandle& state = fake::At(handle);
  if (state.duringWrite != nullptr) state.duringWrite();
  // Recorded in full before the outcome is chosen, so failed and short writes are listed too, and
  // the first write makes the size 1.
  state.writes.emplace_back(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
  if (state.writeError != 0) return MakeIoOutcome(0, state.writeError);
  if (state.failingWrite == static_cast<std::int32_t>(state.writes.size())) {
    return MakeIoOutcome(0, fake::WriteFault);
  }
  // With shortBy 3, a count of 10 gives 7 and code 112; a count of 2 gives 0.
  const std::int32_t written = count - std::min(count, state.shortBy);
  return MakeIoOutcome(written, written != count ? fake::DiskFull : 0);
}

}  // namespace randtable::platform
