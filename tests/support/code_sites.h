// What a binary says about its own code addresses, with no source file opened: the instruction
// before an address in objdump's disassembly (so a return address shows the call that returns
// there), and the source frames that addr2line gives from the debug information. The file and
// line are compared with each other and with those of the binary's other call sites, so the checks
// hold wherever the source lies and however the debug information spells its paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace randtable::e2e {

struct SourceFrame {
  std::string function;  // as addr2line -C writes it, e.g. "randtable::Dialogue()"
  std::string file;      // as the debug information holds it: absolute, relative or "??"
  int line = 0;          // 0 where addr2line gives none
};

// Whether the frame's file is `file` (such as "program/dialogue.cpp") by its last components.
bool InFile(const SourceFrame& frame, const std::string& file);

class CodeSites {
 public:
  // `base` is added to each offset to give the address that the tools see (a PE image's base;
  // 0 for a position-independent ELF program, whose offsets are its addresses).
  CodeSites(std::string image, std::string addr2line, std::string objdump, std::uint64_t base = 0);

  // The frames of an offset, from the innermost inlined one out (addr2line -f -i -C).
  std::vector<SourceFrame> FramesAt(std::uint64_t offset) const;

  // The call instruction that returns to `offset`, as objdump shows it, e.g.
  // "call   2a40 <randtable::IOCheck()>": the instruction just before it (two before on MIPS,
  // whose calls have a delay slot); "" when no instruction starts at `offset`.
  std::string InstructionBefore(std::uint64_t offset) const;

  // Whether the instruction before `offset` is a call of `callee` (a name as objdump -C shows it,
  // such as "randtable::IOCheck()"): `offset` is then a return address of that call.
  bool FollowsCallOf(std::uint64_t offset, const std::string& callee) const;

  // The innermost lines in `file` of the return addresses of every call of `callee`, each once,
  // in rising order: the source lines of those call sites, as the debug information has them.
  std::vector<int> CallLinesIn(const std::string& callee, const std::string& file) const;

  // What the tools say of `offset`, for a test's messages: the instruction before it and each of
  // its frames with its file and line.
  std::string Described(std::uint64_t offset) const;

 private:
  struct Instruction {
    std::uint64_t address;
    std::string text;
  };
  const std::vector<Instruction>& Disassembly() const;
  std::vector<std::vector<SourceFrame>> FramesOf(const std::vector<std::uint64_t>& offsets) const;

  std::string image_;
  std::string addr2line_;
  std::string objdump_;
  std::uint64_t base_;
  mutable std::vector<Instruction> disassembly_;
  mutable bool disassembled_ = false;
  // How many instructions a call's return address lies after the call.
  mutable std::ptrdiff_t callLength_ = 1;
  // The low bit of a return address that names the instruction set, not a byte (Thumb's).
  mutable std::uint64_t instructionSetBit_ = 0;
};

// The sites of the program under test, read with the build's own addr2line and objdump (those of
// the cross toolchain in a cross build), or else those on PATH.
const CodeSites& ProgramSites();
// Why ProgramSites cannot be read here ("" when it can): a missing tool, named.
std::string MissingSiteTools();

// The offset that a report's 8 hexadecimal digits give.
std::uint64_t OffsetOf(const std::string& digits);

}  // namespace randtable::e2e
