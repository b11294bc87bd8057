// Fault signals that another process sends are no faults of the program: they end it by the
// signal's default action, as any other signal does, with no run-time error report, whether the
// program waits for an answer or writes its table. An interrupt that its parent set to be ignored
// stays ignored.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/table_model.h"

namespace randtable::robustness {
namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::RunProgram;

struct SentSignal {
  const char* name;
  int signal;
  void (*send)(int pid, int signal);  // one of the ways another process sends it
};

void Kill(int pid, int signal) { kill(pid, signal); }  // si_code SI_USER

void Queue(int pid, int signal) { sigqueue(pid, signal, sigval{7}); }  // SI_QUEUE

void ToThread(int pid, int signal) { syscall(SYS_tgkill, pid, pid, signal); }  // SI_TKILL

// Standard error less the line that an emulator (qemu-user) writes of its own when a signal ends
// the program it runs: "qemu: uncaught target signal 8 (Floating point exception) - core dumped".
std::string ProgramErrors(const Outcome& end) {
  if (e2e::Emulator().empty() || !end.errors.starts_with("qemu: uncaught target signal")) {
    return end.errors;
  }
  const std::size_t lineEnd = end.errors.find('\n');
  return lineEnd == std::string::npos ? "" : end.errors.substr(lineEnd + 1);
}

class SentWhileWaitingTest : public ::testing::TestWithParam<SentSignal> {};

TEST_P(SentWhileWaitingTest, EndsTheProgramByThatSignalWithoutAReport) {
  const SentSignal& sent = GetParam();
  Launch run;
  run.input = "3\n2\n1\n6\n";
  run.holdBack = 4;  // the program waits for its third answer
  run.whenWaiting = [&sent](int pid) { sent.send(pid, sent.signal); };
  // A sanitizer build's run-time catches these signals for itself; asked not to, it leaves them to
  // the program. Other builds ignore the setting.
  run.prefix = {"env", "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
  const Outcome end = RunProgram(run);
  EXPECT_FALSE(end.killed);
  EXPECT_EQ(end.exitCode, -1);
  EXPECT_EQ(end.signal, sent.signal);
  // The prompts still in the buffer go with the process, as at any signal's end: nothing at all
  // is written, in particular no report.
  EXPECT_EQ(end.output, "");
  EXPECT_EQ(ProgramErrors(end), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SentWhileWaitingTest,
                         ::testing::Values(SentSignal{"FPE by kill", SIGFPE, Kill},
                                           SentSignal{"FPE by sigqueue", SIGFPE, Queue},
                                           SentSignal{"FPE by tgkill", SIGFPE, ToThread},
                                           SentSignal{"SEGV by kill", SIGSEGV, Kill},
                                           SentSignal{"BUS by kill", SIGBUS, Kill}),
                         ByName());

// An interrupt ends the program by its default action, as any signal does, unless the program's
// parent set it to be ignored, as a shell without job control does for a command started with &:
// it stays ignored, and the table runs to its end.
TEST(InterruptTest, EndsTheProgramUnlessItsParentIgnoresIt) {
  struct Case {
    const char* name;
    const char* disposition;  // env's option that sets it for the program
    bool ends;
  };
  for (const Case& c : {Case{"at its default action", "--default-signal=INT", true},
                        Case{"ignored by the parent", "--ignore-signal=INT", false}}) {
    SCOPED_TRACE(c.name);
    Launch run;
    run.input = "3\n2\n1\n1\n";
    run.holdBack = 4;  // the program waits for its third answer
    run.whenWaiting = [](int pid) { kill(pid, SIGINT); };
    run.prefix = {"env", c.disposition};
    const Outcome end = RunProgram(run);
    EXPECT_FALSE(end.killed);
    if (c.ends) {
      EXPECT_EQ(end.signal, SIGINT);
      EXPECT_EQ(end.output, "") << "the prompts in the buffer go with the process";
    } else {
      EXPECT_EQ(end.exitCode, 0);
      EXPECT_EQ(end.output, e2e::Prompts + "   1   1\r\n   1");
    }
    EXPECT_EQ(ProgramErrors(end), "");
  }
}

// A reader that sends SIGFPE before each 1000 bytes it reads of the largest table: every run
// ends by SIGFPE, with whole blocks of the table as they were written, none twice, and no report.
TEST(SentWhileWritingTest, SIGFPEBeforeEachReadOfTheTableEndsTheProgramByIt) {
  const e2e::Answers largest{32767, 16, -32768, 32767};
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE("run " + std::to_string(attempt + 1));
    Launch run;
    run.input = e2e::AnswerLines(largest);
    // Under qemu-user the signals reach the emulator, which delivers them to the program itself and
    // can crash (SIGSEGV) when more arrive while it ends the program: there one signal is sent.
    bool sent = false;
    run.beforeEachRead = [&sent](int pid) {
      if (sent && !e2e::Emulator().empty()) return;
      kill(pid, SIGFPE);
      sent = true;
    };
    const Outcome end = RunProgram(run);
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exitCode, -1);
    EXPECT_EQ(end.signal, SIGFPE);
    EXPECT_EQ(ProgramErrors(end), "");
    // The first signal comes once the first block is in the pipe; the exit flush never runs.
    EXPECT_GE(end.output.size(), 256U);
    EXPECT_EQ(end.output.size() % 256, 0U) << end.output.size() << " bytes";
    ASSERT_EQ(end.output.compare(0, e2e::Prompts.size(), e2e::Prompts), 0);
    EXPECT_TRUE(e2e::RecoverSeed(end.ticksBefore, end.ticksAfter, largest,
                                 end.output.substr(e2e::Prompts.size()), /*startOnly=*/true))
        << "the " << end.output.size() << " bytes are not the start of the table of a tick count"
        << " from " << end.ticksBefore << " to " << end.ticksAfter;
  }
}

}  // namespace
}  // namespace randtable::robustness
