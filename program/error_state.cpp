#include "program/error_state.h"

namespace randtable {
namespace {

RunTimeError lastError{};
bool walkRunning = false;
bool exitBegun = false;

}  // namespace

void RecordRunTimeError(std::int32_t number, CodeAddress address, const FrameRecord* frame) {
  lastError = RunTimeError{static_cast<std::uint16_t>(number), address, frame};
}

RunTimeError LastRunTimeError() { return lastError; }

bool RunTimeErrorPending() { return lastError.address != 0; }

bool StackWalkRunning() { return walkRunning; }

void SetStackWalkRunning(bool running) { walkRunning = running; }

bool ExitBegun() { return exitBegun; }

void MarkExitBegun() { exitBegun = true; }

void ResetErrorState() {
  lastError = RunTimeError{};
  walkRunning = false;
  exitBegun = false;
}

}  // namespace randtable
