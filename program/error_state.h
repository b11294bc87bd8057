// The state of the program's end: the run-time error raised, whether the report's stack walk
// runs, and whether the exit sequence has begun.
#pragma once

#include <cstdint>

#include "program/frame_record.h"

namespace randtable {

// A run-time error: its number, the code address it was raised at and the frame record of the
// routine that raised it.
struct RunTimeError {
  std::uint16_t number;
  CodeAddress address;
  const FrameRecord* frame;
};

// Records a run-time error; the number is kept in 16 bits.
void RecordRunTimeError(std::int32_t number, CodeAddress address, const FrameRecord* frame);

// The error last recorded. A report is due exactly when its address is set.
RunTimeError LastRunTimeError();
bool RunTimeErrorPending();

// True while the report's stack walk runs: a fault then returns to the walk's guard.
bool StackWalkRunning();
void SetStackWalkRunning(bool running);

// True once the exit sequence has begun.
bool ExitBegun();
void MarkExitBegun();

// No error, no walk, no exit begun, as a process starts.
void ResetErrorState();

}  // namespace randtable
