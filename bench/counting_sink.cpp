#include "bench/counting_sink.h"

#include "platform/platform.h"

namespace randtable::bench {
namespace {

SinkCounts counts;
bool handlesAreDevices = false;

}  // namespace

const SinkCounts& Sink() { return counts; }

void ResetSink(bool device) {
  counts = SinkCounts{};
  handlesAreDevices = device;
}

}  // namespace randtable::bench

namespace randtable::platform {

// Handles 0, 1 and 2, as on Linux.
Handle SysStdHandle(StdHandleKind kind) { return static_cast<Handle>(kind); }

bool SysIsCharDevice(Handle /*handle*/) { return bench::handlesAreDevices; }

bool SysRead(Handle /*handle*/, void* /*buffer*/, std::int32_t /*capacity*/, std::int32_t& count) {
  count = 0;
  return true;
}

std::int32_t SysWrite(Handle /*handle*/, const void* /*bytes*/, std::int32_t count) {
  bench::SinkCounts& c = bench::counts;
  ++c.writes;
  c.bytes += count;
  if (count > c.largestWrite) c.largestWrite = count;
  return count;
}

std::uint32_t SysLastError() { return 0; }

}  // namespace randtable::platform
