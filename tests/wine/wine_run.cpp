/*
 * Checks that Wine, the built images and the tools are there, starts the images under Wine, and
 * works out facts from the runs and from the image's bytes. The Missing functions return a reason,
 * or an empty string when nothing is missing, and the check for Wine also sets the environment
 * that later runs inherit, so it must come before any launch. The launches share one shape, with
 * Wine, or strace and then Wine, as the prefix of the image. Addresses in reports are offsets, so
 * the functions that call objdump or list code sites first need the base from the image's headers.
 */
#include "tests/wine/wine_run.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/strace_log.h"
#include "tests/support/text_files.h"

#ifndef RANDTABLE_WINE
#error "RANDTABLE_WINE must name wine (or be empty)"
#endif

namespace randtable::wine {
namespace {

// Fixed when the tests are compiled. An empty path stands for a tool or image that was not found,
// which the checks below test for.
const char* const Wine = RANDTABLE_WINE;
const char* const Program = RANDTABLE_WINDOWS_EXE;
const char* const Probe = RANDTABLE_WINDOWS_PROBE;
const char* const Strace = RANDTABLE_STRACE;
const char* const Addr2line = RANDTABLE_MINGW_ADDR2LINE;
const char* const Objdump = RANDTABLE_MINGW_OBJDUMP;

// The path is used as it stands, with no search through PATH. The empty path is ruled out before
// access is asked.
bool Runnable(const char* path) { return path[0] != '\0' && access(path, X_OK) == 0; }
bool Readable(const char* path) { return path[0] != '\0' && access(path, R_OK) == 0; }

// Every Wine started by the tests uses the tests' own prefix and says nothing of its own.
void UseTestPrefix() {
  // A static local is initialized once per process, so later calls change nothing. The 1 makes
  // setenv replace values that the caller's environment already has.
  static const bool done = [] {
    setenv("WINEPREFIX", RANDTABLE_WINEPREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    return true;
  }();
  (void)done;
}

std::string MissingWine() {
  if (!Runnable(Wine)) {
    return "Wine not found: install it (scripts/ensure-packages.sh wine wine32:i386), then "
           "configure again";
  }
  UseTestPrefix();
  return "";
}

// An empty path means that nothing was built or named, a path that cannot be read means that the
// file is gone: each gets its own message. Reading is enough, since Wine loads the image.
std::string MissingImage(const char* path, const char* variable, const char* what) {
  if (path[0] == '\0') {
    return std::string(what) + " not built: install g++-mingw-w64-i686 and configure again, " +
           "or configure with -D" + variable + "=PATH";
  }
  if (!Readable(path)) return std::string(what) + " not found at " + path;
  return "";
}

// Whole milliseconds, cut to 32 bits: 5 s and 250999999 ns give 5250. The sum is made in 64 bits
// first and then wraps every 49.7 days, as a 32-bit tick count does.
std::uint32_t ClockTicks(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Lowest byte first: 78 56 34 12 gives 0x12345678. The cast to unsigned char keeps a byte above
// 0x7F from spreading its sign over the higher bits. The caller must have checked that four bytes
// follow `at`.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
  }
  return value;
}

// Why a tool of the cross toolchain cannot run; "" when it can.
std::string MissingTool(const char* path, const char* tool) {
  if (Runnable(path)) return "";
  return std::string(tool) + " of the cross toolchain not found" +
         (path[0] == '\0' ? "" : std::string(" at ") + path) +
         ": install binutils-mingw-w64-i686 and configure again";
}

}  // namespace

const char* ProgramPath() { return Program; }
const char* ProbePath() { return Probe; }

std::string MissingForProgram() {
  std::string wine = MissingWine();
  if (!wine.empty()) return wine;
  return MissingImage(Program, "RANDTABLE_WINDOWS_EXE", "randtable.exe");
}

std::string MissingForProbe() {
  std::string wine = MissingWine();
  if (!wine.empty()) return wine;
  return MissingImage(Probe, "RANDTABLE_WINDOWS_PROBE", "fault_probe.exe");
}

std::string MissingAddr2line() { return MissingTool(Addr2line, "addr2line"); }
std::string MissingObjdump() { return MissingTool(Objdump, "objdump"); }

e2e::Launch WineLaunch(const std::string& input, e2e::Source source, e2e::Sink sink) {
  e2e::Launch launch;
  launch.input = input;
  launch.source = source;
  launch.sink = sink;
  launch.binary = Program;
  launch.prefix = {Wine};
  launch.emulated = false;  // Wine runs the image
  return launch;
}

e2e::Outcome RunProbe(const std::string& mode) {
  e2e::Launch launch;
  launch.prefix = {Wine};
  launch.binary = Probe;
  launch.arguments = {mode};
  launch.emulated = false;
  return e2e::RunProgram(launch);
}

// Failures here are EXPECTs, since an ASSERT cannot return from a function with a value. Callers
// that read the report must therefore test the result first.
std::optional<e2e::Report> ProbeReport(const std::string& mode, int exitCode,
                                       const std::string& errorNumber) {
  const e2e::Outcome run = RunProbe(mode);
  EXPECT_EQ(run.exitCode, exitCode) << mode;
  std::optional<e2e::Report> report = e2e::ReportAtEnd(run.output);
  EXPECT_TRUE(report) << mode << ": " << run.output;
  if (report) {
    EXPECT_EQ(report->errorNumber, errorNumber) << mode;
  }
  return report;
}

std::optional<std::uint32_t> RecoverSeed(const e2e::Outcome& outcome, const e2e::Answers& answers,
                                         const std::string& table) {
  // Boot-time minus raw monotonic, in milliseconds: the two drift apart over hours, not within
  // a run.
  const std::uint32_t drift = e2e::BootTicks() - ClockTicks(CLOCK_MONOTONIC_RAW);
  // With a drift of 1000000, a run from 5000100 to 5000900 is searched from 3999100 to 4001900.
  // The arithmetic is unsigned, so a negative drift or a wrapped count still comes out right
  // modulo 2^32.
  constexpr std::uint32_t Slack = 1000;
  return e2e::RecoverSeed(outcome.ticksBefore - drift - Slack, outcome.ticksAfter - drift + Slack,
                          answers, table);
}

bool WaitForRawTerminal(int master) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    termios mode{};
    // A failed tcgetattr counts as not ready yet and is tried again until the deadline.
    if (tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::optional<ImageLayout> ReadImageLayout(const std::string& path) {
  const std::string image = e2e::ReadFile(path);
  // The DOS header takes 0x40 bytes, and its last four, at 0x3C, give the offset of the PE header.
  if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) return std::nullopt;
  const std::uint32_t header = Little32(image, 0x3C);
  // Past the 4-byte signature and the 20-byte file header. With the PE header at 0x80 this is
  // 0x98, so the base is read at 0xB4 and the size at 0xD0. The 60 bytes asked for below reach
  // just to the end of SizeOfImage.
  const std::size_t optional = header + 24;
  if (image.size() < optional + 60 || image.compare(header, 4, std::string("PE\0\0", 4)) != 0) {
    return std::nullopt;
  }
  // A 32-bit image: optional header magic 0x10B, ImageBase at 28, SizeOfImage at 56.
  if (image[optional] != 0x0B || image[optional + 1] != 0x01) return std::nullopt;
  return ImageLayout{Little32(image, optional + 28), Little32(image, optional + 56)};
}

e2e::CodeSites ImageSites(const std::string& image, const ImageLayout& layout) {
  return {image, Addr2line, Objdump, layout.base};
}

std::string InstructionAt(const std::string& image, std::uint32_t offset) {
  const auto layout = ReadImageLayout(image);
  if (!Runnable(Objdump) || !layout) return "";
  // objdump counts addresses from the image base. An x86 instruction has at most 15 bytes, so a
  // 16-byte range holds the first one whole.
  const std::uint32_t address = layout->base + offset;
  const std::string listing =
      e2e::ToolOutput({Objdump, "-d", "--no-show-raw-insn", "--start-address=" + Hex(address),
                       "--stop-address=" + Hex(address + 16), image});
  // The first line of the form "  ADDRESS:<blanks>MNEMONIC ...".
  std::istringstream lines(listing);
  for (std::string text; std::getline(lines, text);) {
    std::size_t at = text.find_first_not_of(" \t");
    const std::size_t colon = text.find(':', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos || colon == at) continue;
    // Only hexadecimal digits may stand before the colon. This drops the file's heading and labels
    // such as "00401000 <name>:", whose blank ends the digits too early.
    if (text.find_first_not_of("0123456789abcdef", at) != colon) continue;
    at = text.find_first_not_of(" \t", colon + 1);
    // From "  401234:<tab>idiv   %ecx" the result is "idiv". A line whose text does not start with
    // a small letter, such as "(bad)", is passed over.
    if (at == std::string::npos || text[at] < 'a' || text[at] > 'z') continue;
    const std::size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return "?";
}

bool CanTrace() { return Runnable(Strace); }

TracedRun RunTraced(const std::string& input, e2e::Sink sink) {
  // Gives each trace in this process its own log name.
  static int serial = 0;
  const std::string log = e2e::ScratchPath("strace-" + std::to_string(++serial));
  e2e::Launch launch = WineLaunch(input, e2e::Source::Pipe, sink);
  // -f follows the processes that Wine starts, and -y adds to each descriptor what it is open on,
  // which the loop below matches. -s 32 cuts the logged text, so the first prompt must fit in 32
  // bytes to be recognized.
  launch.prefix = {Strace, "-f", "-qq", "-y", "-s", "32", "-e", "trace=write", "-o", log, Wine};
  TracedRun traced;
  traced.outcome = e2e::RunProgram(launch);
  // The path of each write names what the descriptor is open on: the program's output is where
  // the first prompt went.
  std::string target;
  for (const e2e::TracedCall& call : e2e::ReadTraceLog(log)) {
    if (call.name != "write" || call.target.empty()) continue;
    // The target is set before the comparison, so the write of the first prompt is itself counted,
    // while writes before it are not. If no write starts with that prompt, the list stays empty.
    if (target.empty() && call.text.starts_with(e2e::Questions[0])) target = call.target;
    if (!target.empty() && call.target == target) traced.writes.push_back(call.count);
  }
  unlink(log.c_str());
  return traced;
}

std::uint32_t AddressValue(const std::string& digits) {
  return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

}  // namespace randtable::wine
