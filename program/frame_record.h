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

// A record's link and return address; none (0) for no record.
const FrameRecord* CallerFrame(const FrameRecord* record);
CodeAddress CallerAddress(const FrameRecord* record);

// No current record, as a process starts.
void ResetFrameRecords();

}  // namespace randtable
