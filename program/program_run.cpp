#include "program/program_run.h"

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/dialogue.h"
#include "program/exit_sequence.h"
#include "program/frame_record.h"
#include "program/number_table.h"
#include "program/run_time_error.h"

namespace randtable {

void InitializeConsole() {
  BindStdChannels();
  ResetIoResult();
}

__attribute__((noinline)) void ProgramRun() {
  const MainRoutineFrame frame;
  InitializeConsole();
  const Answers answers = Dialogue();
  NumberTable(answers);
  // The compiler must not learn that this routine never returns: main keeps a marker after its
  // call (see RANDTABLE_CALL_FOR_GOOD).
  RANDTABLE_CALL_UNSEEN(RunExitSequence);
}

}  // namespace randtable
