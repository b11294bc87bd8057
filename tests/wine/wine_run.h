// Runs the cross-built randtable.exe (and the fault probe) under Wine through the program runner
// of the end-to-end tests, and the checks that need the Windows image or Wine's clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/code_sites.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"
#include "tests/support/text_files.h"

namespace randtable::wine {

// Why the Wine tests cannot run here ("" when they can): no Wine, or no randtable.exe.
std::string MissingForProgram();
// The same for the fault probe.
std::string MissingForProbe();

// A run of randtable.exe under Wine.
e2e::Launch WineLaunch(const std::string& input, e2e::Source source = e2e::Source::Pipe,
                       e2e::Sink sink = e2e::Sink::Pipe);
// A run of the fault probe with its one argument; output through a pipe.
e2e::Outcome RunProbe(const std::string& mode);
// Runs the fault probe and expects it to end with `exitCode` after a report of run-time error
// `errorNumber`: the report, or none (a failure already) when the output ends with none.
std::optional<e2e::Report> ProbeReport(const std::string& mode, int exitCode,
                                       const std::string& errorNumber);

// Wine's tick count follows the raw monotonic clock, which runs apart from the boot-time clock
// that the runner records: the seed lies in the run's window on that clock. Returns the seed in
// that window (with a second's slack) that reproduces `table`, if any.
std::optional<std::uint32_t> RecoverSeed(const e2e::Outcome& outcome, const e2e::Answers& answers,
                                         const std::string& table);

// Waits (up to 30 s) until Wine's console has put the terminal into raw mode, as it does before
// it reads: text typed earlier would meet the terminal's own line editing. False on time-out.
bool WaitForRawTerminal(int master);

// The image base and size of a PE image, from its headers.
struct ImageLayout {
  std::uint32_t base = 0;
  std::uint32_t size = 0;
};
std::optional<ImageLayout> ReadImageLayout(const std::string& path);

// Why the cross toolchain's addr2line (or objdump) cannot run here ("" when it can): a test that
// needs it checks all else and then skips, saying why.
std::string MissingAddr2line();
std::string MissingObjdump();

// The code sites of a PE image at its base, read with the cross toolchain's addr2line and objdump.
e2e::CodeSites ImageSites(const std::string& image, const ImageLayout& layout);
// The mnemonic of the first instruction at an image offset by the cross toolchain's objdump;
// "" without the tool.
std::string InstructionAt(const std::string& image, std::uint32_t offset);

// The sizes of the system writes that reached the run's standard output, traced with strace:
// the writes to the handle that got the first prompt. Empty without strace.
struct TracedRun {
  e2e::Outcome outcome;
  std::vector<std::size_t> writes;
};
bool CanTrace();
TracedRun RunTraced(const std::string& input, e2e::Sink sink);

// A report address as a number.
std::uint32_t AddressValue(const std::string& digits);

const char* ProgramPath();
const char* ProbePath();

}  // namespace randtable::wine

// Skips the test, saying why, where Wine or the image is missing.
#define SKIP_WITHOUT_WINE_PROGRAM()                                                           \
  do {                                                                                        \
    if (const std::string missing = ::randtable::wine::MissingForProgram(); !missing.empty()) \
      GTEST_SKIP() << missing;                                                                \
  } while (false)
#define SKIP_WITHOUT_WINE_PROBE()                                                           \
  do {                                                                                      \
    if (const std::string missing = ::randtable::wine::MissingForProbe(); !missing.empty()) \
      GTEST_SKIP() << missing;                                                              \
  } while (false)

namespace randtable::wine {

// The fixture of the fault probe's tests: each skips, saying why, without Wine or the probe.
class ProbeTest : public testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_WINE_PROBE(); }
};

}  // namespace randtable::wine
