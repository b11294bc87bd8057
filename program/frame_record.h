// Frame records: the chain of routine records that the error report walks.
#pragma once

#include "platform/platform.h"

namespace randtable {

using platform::CodeAddress;

// A frame record: the link to the caller's record and the return address into the caller. The
// main routine keeps one while it runs; the chain ends at its record.
struct FrameRecord {
  const FrameRecord* link;
  CodeAddress returnAddress;
};

// The record of the routine that runs now: none until the main routine enters its own.
const FrameRecord* CurrentFrameRecord();
void EnterFrameRecord(const FrameRecord* record);

// The main routine's frame record, made and entered as the routine's first statement:
//   const MainRoutineFrame frame;
// The return address is a default argument, so it is taken in the routine that makes the record
// (which must not be inlined): its return address into the entry code. The record links to none,
// since the chain of records ends there; a test may give another link or address. It has no
// destructor: the main routine never returns, and a test's stand-in for the process end jumps
// over its frame.
class MainRoutineFrame {
 public:
  explicit MainRoutineFrame(
      const FrameRecord* link = nullptr,
      CodeAddress returnAddress = reinterpret_cast<CodeAddress>(__builtin_return_address(0)))
      : record_{link, returnAddress} {
    EnterFrameRecord(&record_);
  }
  MainRoutineFrame(const MainRoutineFrame&) = delete;
  MainRoutineFrame& operator=(const MainRoutineFrame&) = delete;

 private:
  FrameRecord record_;
};

// A record's link and return address; none (0) for no record.
const FrameRecord* CallerFrame(const FrameRecord* record);
CodeAddress CallerAddress(const FrameRecord* record);

// No current record, as a process starts.
void ResetFrameRecords();

}  // namespace randtable
