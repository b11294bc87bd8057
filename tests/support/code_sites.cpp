#include "tests/support/code_sites.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "tests/support/child_process.h"
#include "tests/support/tool_path.h"

// The build's binary tools, where CMake found them; "" leaves them to PATH.
#ifndef RANDTABLE_ADDR2LINE
#define RANDTABLE_ADDR2LINE ""
#endif
#ifndef RANDTABLE_OBJDUMP
#define RANDTABLE_OBJDUMP ""
#endif
// Why the build's tools cannot read its debug information, where the build knows ("" otherwise).
#ifndef RANDTABLE_SITE_TOOLS_MISSING
#define RANDTABLE_SITE_TOOLS_MISSING ""
#endif

namespace randtable::e2e {
namespace {

std::string Hex(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

// "path:line", "path:line (discriminator N)", "??:0" or "??:?" into a frame's file and line.
void ReadLocation(const std::string& text, SourceFrame& frame) {
  std::string location = text.substr(0, text.find(" (discriminator"));
  const std::size_t colon = location.rfind(':');
  frame.file = location.substr(0, colon);
  frame.line = colon == std::string::npos ? 0 : std::atoi(location.c_str() + colon + 1);
}

std::string BuildTool(const char* given, const char* name) {
  const std::string path = given;
  return path.empty() ? ToolPath(name) : path;
}

const std::string Addr2line = BuildTool(RANDTABLE_ADDR2LINE, "addr2line");
const std::string Objdump = BuildTool(RANDTABLE_OBJDUMP, "objdump");
constexpr const char* SiteToolsMissing = RANDTABLE_SITE_TOOLS_MISSING;

}  // namespace

const CodeSites& ProgramSites() {
  static const CodeSites sites(BinaryPath(), Addr2line, Objdump);
  return sites;
}

std::string MissingSiteTools() {
  if (*SiteToolsMissing != '\0') return SiteToolsMissing;
  if (Addr2line.empty()) return "addr2line is not on PATH";
  if (Objdump.empty()) return "objdump is not on PATH";
  return "";
}

bool InFile(const SourceFrame& frame, const std::string& file) {
  return frame.file == file || frame.file.ends_with("/" + file);
}

std::uint64_t OffsetOf(const std::string& digits) { return std::stoull(digits, nullptr, 16); }

CodeSites::CodeSites(std::string image, std::string addr2line, std::string objdump,
                     std::uint64_t base)
    : image_(std::move(image)),
      addr2line_(std::move(addr2line)),
      objdump_(std::move(objdump)),
      base_(base) {}

std::vector<std::vector<SourceFrame>> CodeSites::FramesOf(
    const std::vector<std::uint64_t>& offsets) const {
  // With -a each address's frames follow a line with the address itself.
  std::vector<std::string> words{addr2line_, "-a", "-f", "-i", "-C", "-e", image_};
  for (const std::uint64_t offset : offsets) words.push_back(Hex(base_ + offset));
  std::vector<std::vector<SourceFrame>> frames;
  if (offsets.empty()) return frames;
  std::istringstream lines(ToolOutput(words));
  for (std::string text; std::getline(lines, text);) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.starts_with("0x")) {
      frames.emplace_back();
    } else if (!frames.empty()) {
      SourceFrame frame{text, "", 0};
      if (!std::getline(lines, text)) break;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      ReadLocation(text, frame);
      frames.back().push_back(frame);
    }
  }
  frames.resize(offsets.size());
  return frames;
}

std::vector<SourceFrame> CodeSites::FramesAt(std::uint64_t offset) const {
  return FramesOf({offset}).front();
}

const std::vector<CodeSites::Instruction>& CodeSites::Disassembly() const {
  if (disassembled_) return disassembly_;
  disassembled_ = true;
  // -z: every instruction, zero words too, which objdump otherwise folds into "..." (MIPS's nop,
  // the marker after a call, is a zero word).
  std::istringstream lines(ToolOutput({objdump_, "-d", "-z", "-C", "--no-show-raw-insn", image_}));
  // Instruction lines are "  ADDRESS:<tab>MNEMONIC OPERANDS"; labels, blank lines and "..."
  // are not.
  for (std::string text; std::getline(lines, text);) {
    // MIPS runs the instruction after a call (its delay slot) before the call: the return
    // address is the second instruction after it.
    if (text.find("file format") != std::string::npos && text.find("mips") != std::string::npos)
      callLength_ = 2;
    // 32-bit ARM's Thumb code returns to an address with its low bit set, which marks the
    // instruction set: the instruction itself starts at the even address.
    if (text.find("file format") != std::string::npos && text.find("arm") != std::string::npos &&
        text.find("aarch64") == std::string::npos)
      instructionSetBit_ = 1;
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t colon = text.find(':');
    if (first == std::string::npos || colon == std::string::npos || colon == first) continue;
    if (text.find_first_not_of("0123456789abcdef", first) != colon) continue;
    const std::size_t start = text.find_first_not_of(" \t", colon + 1);
    if (start == std::string::npos) continue;
    disassembly_.push_back(
        {std::stoull(text.substr(first, colon - first), nullptr, 16), text.substr(start)});
  }
  return disassembly_;
}

std::string CodeSites::InstructionBefore(std::uint64_t offset) const {
  const std::vector<Instruction>& code = Disassembly();
  const auto at = std::find_if(code.begin(), code.end(), [&](const Instruction& instruction) {
    return instruction.address == ((base_ + offset) & ~instructionSetBit_);
  });
  if (at == code.end() || at - code.begin() < callLength_) return "";
  return (at - callLength_)->text;
}

namespace {

// Whether an instruction's target, as objdump names it, is `callee`: "<callee>", or
// "<callee+0x8>" for a call of a local entry point.
bool Calls(const std::string& instruction, const std::string& callee) {
  return instruction.find('<' + callee + '>') != std::string::npos ||
         instruction.find('<' + callee + '+') != std::string::npos;
}

}  // namespace

bool CodeSites::FollowsCallOf(std::uint64_t offset, const std::string& callee) const {
  return Calls(InstructionBefore(offset), callee);
}

std::vector<int> CodeSites::CallLinesIn(const std::string& callee, const std::string& file) const {
  const std::vector<Instruction>& code = Disassembly();
  std::vector<std::uint64_t> returns;
  const auto after = static_cast<std::size_t>(callLength_);
  for (std::size_t k = 0; k + after < code.size(); ++k) {
    if (Calls(code[k].text, callee)) returns.push_back(code[k + after].address - base_);
  }
  std::vector<int> lines;
  for (const std::vector<SourceFrame>& frames : FramesOf(returns)) {
    if (!frames.empty() && InFile(frames.front(), file)) lines.push_back(frames.front().line);
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

std::string CodeSites::Described(std::uint64_t offset) const {
  std::string text = Hex(offset) + " after \"" + InstructionBefore(offset) + "\":";
  for (const SourceFrame& frame : FramesAt(offset))
    text += " " + frame.function + " at " + frame.file + ":" + std::to_string(frame.line) + ";";
  return text;
}

}  // namespace randtable::e2e
