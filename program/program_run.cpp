/*
 * Runs the program's steps in order, from console set-up to exit.
 */
#include "program/program_run.h"

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/dialogue.h"
#include "program/exit_sequence.h"
#include "program/frame_record.h"
#include "program/number_table.h"

namespace randtable {

void InitializeConsole() {
  BindStdChannels();
  ResetIoResult();
}

__attribute__((noinline)) void ProgramRun() {
  // Declared before the other steps, so that a run-time error in them finds this frame record
  // current.
  const MainRoutineFrame frame;
  InitializeConsole();
  const Answers answers = Dialogue();
  NumberTable(answers);
  RunExitSequence();
}

}  // namespace randtable
