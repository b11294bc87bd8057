/*
 * Implements the platform's handle functions for benchmarks: WriteTo adds to one shared set of
 * counts and reports the full count without error, so WriteHandle never sees a short write.
 */
#include "bench/counting_sink.h"

#include "platform/platform.h"

namespace randtable::bench {
namespace {

SinkCounts Counts;
bool HandlesAreDevices = false;

}  // namespace

const SinkCounts& Sink() { return Counts; }

void ResetSink(bool device) {
  Counts = SinkCounts{};
  HandlesAreDevices = device;
}

}  // namespace randtable::bench

namespace randtable::platform {

// Handles 0, 1 and 2, as on Linux.
Handle StdHandle(StdHandleKind kind) { return static_cast<Handle>(kind); }

// OpenChannel asks this for an output channel, so ResetSink has to run before it.
bool IsCharDevice(Handle /*handle*/) { return bench::HandlesAreDevices; }

IoOutcome ReadFrom(Handle /*handle*/, void* /*buffer*/, std::int32_t /*capacity*/) {
  return MakeIoOutcome(0, 0);
}

IoOutcome WriteTo(Handle /*handle*/, const void* /*bytes*/, std::int32_t count) {
  bench::SinkCounts& c = bench::Counts;
  ++c.writes;
  c.bytes += count;
  if (count > c.largestWrite) c.largestWrite = count;
  return MakeIoOutcome(count, 0);
}

}  // namespace randtable::platform
