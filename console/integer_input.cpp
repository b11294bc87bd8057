#include "console/integer_input.h"

#include "console/io_result.h"

namespace randtable {
namespace {

constexpr std::uint8_t CtrlZ = 26;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t LF = 10;

// Byte 26 (Ctrl-Z) at the read position stands for end of input and is never taken.
bool AtCtrlZ(const TextChannel& f) { return f.Current() == CtrlZ; }

// No input at the read position: the buffer is used up or a Ctrl-Z stands there.
bool AtEnd(const TextChannel& f) { return f.UsedUp() || AtCtrlZ(f); }

bool IsBlank(std::uint8_t byte) { return byte <= ' ' && byte != CtrlZ; }

void Refill(TextChannel& f) { f.Transfer(); }

// Takes the byte at the read position, refilling at once when that used the buffer up.
void Take(TextChannel& f) {
  f.Advance();
  if (f.UsedUp()) Refill(f);
}

}  // namespace

bool CheckRead(TextChannel& f) {
  if (IoResult != 0) return false;
  switch (f.Mode()) {
    case ModeInput:
      if (f.UsedUp()) Refill(f);
      return true;
    case ModeOutput:
      SetIoResult(NotOpenForInput);
      return false;
    default:
      SetIoResult(NotOpen);
      return false;
  }
}

bool NextChar(TextChannel& f, NumberToken& text, std::int32_t capacity) {
  if (AtEnd(f)) return false;
  if (text.length < capacity) text.bytes[text.length++] = static_cast<char>(f.Current());
  Take(f);
  return true;
}

bool IgnoreSpaces(TextChannel& f) {
  if (AtEnd(f)) return false;
  while (IsBlank(f.Current())) {
    Take(f);
    if (AtEnd(f)) break;
  }
  return true;
}

void ReadNumeric(TextChannel& f, NumberToken& token, std::int32_t capacity) {
  for (;;) {
    if (!NextChar(f, token, capacity) || token.length >= capacity) return;
    if (f.UsedUp() || f.Current() <= ' ') return;
  }
}

void ReadInteger(TextChannel& f, std::int32_t& destination) {
  destination = 0;
  if (!CheckRead(f)) return;
  NumberToken token;
  token.length = 0;
  if (IgnoreSpaces(f) && !AtEnd(f)) ReadNumeric(f, token, NumberTokenCapacity);
  if (token.length == 0) return;
  std::int32_t code = 0;
  destination = SignedValue(token, code);
  if (code != 0) SetIoResult(InvalidNumber);
}

void ReadLineEnd(TextChannel& f) {
  if (!CheckRead(f)) return;
  // At the end of the input the read statement ends as a write statement does.
  if (f.UsedUp()) {
    f.EndStatement();
    return;
  }
  for (;;) {
    if (AtCtrlZ(f)) return;
    const std::uint8_t taken = f.Current();
    f.Advance();
    if (taken == LF) return;
    if (f.UsedUp()) {
      Refill(f);
      if (f.UsedUp()) {
        f.EndStatement();
        return;
      }
    }
    if (AtCtrlZ(f)) return;
    if (taken == CR) {
      if (f.Current() == LF) f.Advance();
      return;
    }
  }
}

}  // namespace randtable
