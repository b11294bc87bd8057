/*
 * Calls each module's own reset in turn.
 */
#include "program/program_state.h"

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/error_state.h"
#include "program/frame_record.h"
#include "random/mt19937.h"

namespace randtable {

void ResetProgramState() {
  ResetIoResult();
  ResetStdChannels();
  // With both seed words 0, index 625 alone makes the next draw seed.
  ResetGenerator();
  ResetFrameRecords();
  ResetErrorState();
}

}  // namespace randtable
