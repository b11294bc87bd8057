#include "program/frame_record.h"

namespace randtable {
namespace {

const FrameRecord* Current = nullptr;

}  // namespace

const FrameRecord* CurrentFrameRecord() { return Current; }

void EnterFrameRecord(const FrameRecord* record) { Current = record; }

// The stack walk reads records wherever their links lead; a bad link faults into the walk's
// guard, so these reads are left unchecked by the sanitizers.
__attribute__((no_sanitize("address", "undefined"))) const FrameRecord* CallerFrame(
    const FrameRecord* record) {
  if (record == nullptr) return nullptr;
  return *reinterpret_cast<const FrameRecord* const volatile*>(&record->link);
}

__attribute__((no_sanitize("address", "undefined"))) CodeAddress CallerAddress(
    const FrameRecord* record) {
  if (record == nullptr) return 0;
  return *reinterpret_cast<const volatile CodeAddress*>(&record->returnAddress);
}

void ResetFrameRecords() { Current = nullptr; }

}  // namespace randtable
