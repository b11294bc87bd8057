// The error report's texts, the guarded walk over frame records, and the exit code of an error.
#include "program/error_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/text_output.h"
#include "program/error_state.h"
#include "program/run_time_error.h"
#include "tests/support/case_names.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/fake_platform.h"

namespace randtable {
namespace {

constexpr Handle Out = 1;

std::string Text(const TextView& text) { return {text.bytes, text.length}; }

TEST(HexDigitsTest, EightUpperCaseDigitsWithLeadingZeros) {
  EXPECT_EQ(Text(HexDigits(0)), "00000000");
  EXPECT_EQ(Text(HexDigits(0x1ECD)), "00001ECD");
  EXPECT_EQ(Text(HexDigits(0xDEADBEEF)), "DEADBEEF");
  EXPECT_EQ(Text(HexDigits(0xFFFFFFFF)), "FFFFFFFF");
}

TEST(BackTraceLineTest, TwoBlanksDollarAndTheImageOffset) {
  EXPECT_EQ(Text(BackTraceLineOf(platform::ImageBase() + 0xABC)), "  $00000ABC");
}

class ReportTest : public FakeConsoleTest {
 protected:
  TextChannel& Bind(bool device) {
    fake::At(Out).device = device;
    return BindChannel(ModeOutput, Out);
  }

  // A pending run-time error, raised at `offset` in the main routine, whose record links to
  // none.
  void PendingError(std::uint16_t code, std::uintptr_t offset) {
    RecordRunTimeError(code, Code(offset), &mainRecord);
  }
  std::string Written() {
    Flush(channel);
    return fake::At(Out).Written();
  }

  // A chain of records at rising addresses, each linked to the next; the last links to none.
  std::vector<FrameRecord>& Chain(std::size_t length) {
    records.assign(length, FrameRecord{});
    for (std::size_t k = 0; k < length; ++k) {
      records[k].link = k + 1 < length ? &records[k + 1] : nullptr;
      records[k].returnAddress = Code(0x100 + k);
    }
    return records;
  }
  static CodeAddress Code(std::uintptr_t offset) { return platform::ImageBase() + offset; }

  std::vector<FrameRecord> records;
  FrameRecord mainRecord{nullptr, Code(0x1165)};
};

std::size_t CountLines(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

struct WalkLimit {
  bool device;
  std::size_t lines;
};

void PrintTo(const WalkLimit& w, std::ostream* out) { *out << (w.device ? "device" : "file"); }

class WalkLimitTest : public ReportTest, public ::testing::WithParamInterface<WalkLimit> {};

TEST_P(WalkLimitTest, WalkIsLimitedTo9LinesOnADeviceAnd257Elsewhere) {
  Chain(300);
  WriteBackTrace(Bind(GetParam().device), records.data());
  const std::string walked = Written();
  EXPECT_EQ(CountLines(walked), GetParam().lines);
  EXPECT_EQ(walked.substr(0, 26), "  $00000100\r\n  $00000101\r\n");
}

INSTANTIATE_TEST_SUITE_P(Handles, WalkLimitTest,
                         ::testing::Values(WalkLimit{true, 9}, WalkLimit{false, 257}),
                         [](const ::testing::TestParamInfo<WalkLimit>& info) {
                           return info.param.device ? "Device" : "File";
                         });

// A chain of 5 records, changed so that the walk ends early, and the lines the walk writes.
struct WalkEnd {
  const char* name;
  void (*change)(std::vector<FrameRecord>& records);
  const char* written;
};

void PrintTo(const WalkEnd& w, std::ostream* out) { *out << w.name; }

class WalkEndTest : public ReportTest, public ::testing::WithParamInterface<WalkEnd> {};

TEST_P(WalkEndTest, WalkEndsWhereTheChainEnds) {
  GetParam().change(Chain(5));
  WriteBackTrace(Bind(false), records.data());
  EXPECT_EQ(Written(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WalkEndTest,
    ::testing::Values(
        // A link of 0 ends the walk after its line.
        WalkEnd{"link of 0", [](std::vector<FrameRecord>& r) { r[2].link = nullptr; },
                "  $00000100\r\n  $00000101\r\n  $00000102\r\n"},
        // A return address of 0 ends it before one.
        WalkEnd{"return address of 0", [](std::vector<FrameRecord>& r) { r[2].returnAddress = 0; },
                "  $00000100\r\n  $00000101\r\n"},
        // A link that does not point above its record ends the walk after that record's line.
        WalkEnd{"link below", [](std::vector<FrameRecord>& r) { r[1].link = r.data(); },
                "  $00000100\r\n  $00000101\r\n"},
        WalkEnd{"link to itself", [](std::vector<FrameRecord>& r) { r[1].link = &r[1]; },
                "  $00000100\r\n  $00000101\r\n"}),
    ByName());

TEST_F(ReportTest, WalkFromNoRecordWritesNothing) {
  WriteBackTrace(Bind(false), nullptr);
  EXPECT_EQ(Written(), "");
}

// Two records at the end of a readable page; the second links into a page that cannot be read.
class FaultingWalkTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    first = reinterpret_cast<FrameRecord*>(bytes + page - 2 * sizeof(FrameRecord));
    const auto* unreadable = reinterpret_cast<const FrameRecord*>(bytes + page + 64);
    first[0] = FrameRecord{&first[1], Code(0x10)};
    first[1] = FrameRecord{unreadable, Code(0x20)};
    ASSERT_EQ(mprotect(bytes + page, page, PROT_NONE), 0);
  }
  void TearDown() override {
    if (mapped != MAP_FAILED) munmap(mapped, 2 * page);
    ReportTest::TearDown();
  }

  std::size_t page = 0;
  void* mapped = MAP_FAILED;
  FrameRecord* first = nullptr;
};

TEST_F(FaultingWalkTest, FaultDuringTheWalkEndsItQuietly) {
  InstallFaultHandler();
  WriteBackTrace(Bind(false), first);
  platform::SetFaultHandler(nullptr);
  EXPECT_EQ(Written(), "  $00000010\r\n  $00000020\r\n");
  EXPECT_FALSE(StackWalkRunning());
  EXPECT_EQ(LastRunTimeError().number, 216) << "the fault is recorded";
}

TEST_F(FaultingWalkTest, WithoutARegisteredHandlerTheGuardEndsTheWalkJustTheSame) {
  WriteBackTrace(Bind(false), first);
  EXPECT_EQ(Written(), "  $00000010\r\n  $00000020\r\n");
  EXPECT_FALSE(StackWalkRunning());
}

TEST_F(ReportTest, ReportHasFourLines) {
  Bind(false);
  PendingError(995, 0x2125);
  WriteRuntimeErrorReport(channel);
  EXPECT_EQ(Written(), "Runtime error 995 at $00002125\r\n  $00002125\r\n  $00001165\r\n\r\n");
}

TEST_F(ReportTest, OnADeviceEachLineIsWrittenOutAtItsEnd) {
  Bind(true);
  PendingError(106, 0xABCDEF);
  WriteRuntimeErrorReport(channel);
  EXPECT_EQ(fake::At(Out).WriteSizes(), (std::vector<std::size_t>{32, 13, 13, 2}));
}

TEST_F(ReportTest, FailedWriteSilencesTheRestOfTheReport) {
  Bind(true);
  fake::At(Out).writeError = 31;
  PendingError(106, 0x10);
  WriteRuntimeErrorReport(channel);
  EXPECT_EQ(fake::At(Out).writes.size(), 1U);
  EXPECT_EQ(IoResult, 101);
}

TEST_F(ReportTest, NoErrorNoReport) {
  Bind(false);
  WriteRuntimeErrorReport(channel);
  EXPECT_EQ(Written(), "");
}

// The threadsafe style starts the test binary again, which a process under the emulator of a
// cross build (qemu-user) cannot do: there the child is forked as it is.
#ifndef RANDTABLE_EMULATOR
#define RANDTABLE_EMULATOR ""
#endif
void SetDeathTestStyle() {
  GTEST_FLAG_SET(death_test_style, *RANDTABLE_EMULATOR == '\0' ? "threadsafe" : "fast");
}

TEST(RunTimeErrorDeathTest, ExitCodeIsTheErrorNumberModulo256) {
  SetDeathTestStyle();
  for (const auto& [number, exitCode] :
       {std::pair{995, 227}, std::pair{106, 106}, std::pair{256, 0}, std::pair{200, 200}}) {
    EXPECT_EXIT(
        {
          fake::Reset();
          BindStdChannels();
          RaiseRunTimeError(number, platform::ImageBase() + 0x10);
        },
        ::testing::ExitedWithCode(exitCode), "")
        << "error " << number;
  }
}

// A SIGSEGV or SIGBUS that a process sends while the walk's guard is up is no fault of the walk:
// it ends the process by that signal.
TEST(RunTimeErrorDeathTest, SignalSentInsideTheGuardEndsTheProcessByIt) {
  SetDeathTestStyle();
  for (int signal : {SIGSEGV, SIGBUS}) {
    EXPECT_EXIT(
        {
          InstallFaultHandler();
          platform::RunGuarded([](void* sent) { kill(getpid(), *static_cast<int*>(sent)); },
                               &signal);
        },
        ::testing::KilledBySignal(signal), "")
        << "signal " << signal;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// A real integer division by zero, which the processor traps: the fault handler registered at
// start-up turns it into run-time error 200.
[[gnu::noinline]] int DivideByZeroInTheProcessor(int dividend) {
  int quotient = dividend;
  int divisor = 0;
  asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(divisor) : "edx", "cc");
  return quotient;
}

TEST(RunTimeErrorDeathTest, ProcessorDivisionFaultIsRunTimeError200) {
  SetDeathTestStyle();
  EXPECT_EXIT(
      {
        fake::Reset();
        BindStdChannels();
        InstallFaultHandler();
        DivideByZeroInTheProcessor(7);
      },
      ::testing::ExitedWithCode(200), "");
}

// A fault while the exit sequence writes the report is not taken again: the system ends the
// process by it, and the report is not begun a second time.
TEST(RunTimeErrorDeathTest, FaultInsideTheExitSequenceEndsTheProcessAsTheSystemWould) {
  SetDeathTestStyle();
  EXPECT_EXIT(
      {
        fake::Reset();
        BindStdChannels();
        fake::At(Out).duringWrite = [] { DivideByZeroInTheProcessor(7); };
        InstallFaultHandler();
        RaiseRunTimeError(106, platform::ImageBase() + 0x10);
      },
      ::testing::KilledBySignal(SIGFPE), "");
}
#endif

}  // namespace
}  // namespace randtable
