/*
 * Keeps the last error and two progress flags in plain variables; a new error replaces the one
 * before.
 */
#include "program/error_state.h"

namespace randtable {
namespace {

RunTimeError Recorded{};
bool WalkRunning = false;
bool ExitStarted = false;

}  // namespace

void RecordRunTimeError(std::int32_t number, CodeAddress address, const FrameRecord* frame) {
  // The cast keeps the low 16 bits: 65736 is stored as 200.
  Recorded = RunTimeError{static_cast<std::uint16_t>(number), address, frame};
}

RunTimeError LastRunTimeError() { return Recorded; }

// An error recorded with address 0 does not count, whatever its number.
bool RunTimeErrorPending() { return Recorded.address != 0; }

bool StackWalkRunning() { return WalkRunning; }

void SetStackWalkRunning(bool running) { WalkRunning = running; }

bool ExitBegun() { return ExitStarted; }

void MarkExitBegun() { ExitStarted = true; }

void ResetErrorState() {
  Recorded = RunTimeError{};
  WalkRunning = false;
  ExitStarted = false;
}

}  // namespace randtable
