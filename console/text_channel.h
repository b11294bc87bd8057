// Buffered text channels on the standard handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/io_result.h"
#include "console/short_string.h"
#include "console/system_io.h"

namespace randtable {

// A channel's mode. The values are those of the channel record's format, whose closed (0xD7B0)
// and read-and-write (0xD7B3) modes this program never sets: no small number is a mode, so a
// channel that was never bound (every byte 0) or holds a stray value is not open, and every
// operation on it reports 103.
inline constexpr std::int32_t ModeInput = 0xD7B1;
inline constexpr std::int32_t ModeOutput = 0xD7B2;

inline constexpr std::int32_t TextBufferSize = 256;

// The spare bytes past the 256 of an output buffer, which are never written out: a writer may
// store up to this many bytes from a position of at most 256 before it commits them (PutChunk's
// chunks, and the runs of a writer that stores straight into the buffer through Reserve and
// Commit).
inline constexpr std::int32_t SpareBufferBytes = 64;

class TextChannel;

// Moves a channel's buffer to or from its handle; reports failure only through IoResult.
using ChannelTransfer = void (*)(TextChannel&);

// One buffered text channel on a system handle. Only its members change it (and the tests'
// access type), and they keep its rules: the buffer holds TextBufferSize bytes in use and
// SpareBufferBytes spare bytes past them, which are never written out; an output position is at
// most TextBufferSize between two puts, and a put that passes it writes the full buffer out at
// once; an input position never passes the bytes that the last refill delivered, at most
// TextBufferSize.
class TextChannel {
 public:
  // Not open, every byte 0, as a process starts: the global channels need no start-up code.
  constexpr TextChannel() = default;

  // Binds the channel to a handle in ModeInput or ModeOutput, every other byte as a fresh
  // channel's, and decides its flush policy: an output channel on a character device (`device`)
  // is written out at the end of every statement.
  void Open(std::int32_t mode, Handle handle, bool device);

  [[nodiscard]] std::int32_t Mode() const { return mode_; }

  // True when nothing is written out at the end of a statement.
  [[nodiscard]] bool WaitsForFullBuffer() const { return statementFlush_ == nullptr; }

  // Moves the buffer to or from the handle: WriteOut for output, Refill for input.
  void Transfer() { transfer_(*this); }

  // The end of a statement: of a write statement, or of a read that found the end of the input.
  // A channel written out at each statement's end (an output channel on a character device) is
  // written out; on any other channel nothing happens.
  void EndStatement() {
    if (statementFlush_ != nullptr) statementFlush_(*this);
  }

  // The way a statement puts bytes into an output buffer. `Size` bytes are copied from `chunk`
  // to position, which is at most 256, the spare bytes taking what lies past it, and position
  // advances by `length`, at most `Size`. When that passes the end of the buffer, the full buffer
  // is written out and the overflow moves to the front of the emptied buffer.
  template <std::int32_t Size>
  void PutChunk(const void* chunk, std::int32_t length) {
    static_assert(Size <= SpareBufferBytes, "a chunk may run at most into the spare bytes");
    const std::int32_t next = position_ + length;
    std::memcpy(buffer_ + position_, chunk, Size);
    position_ = next;
    if (next > TextBufferSize) [[unlikely]]
      WriteOutFullBuffer();
  }

  // Room for a writer that stores straight into an output buffer and keeps its own position
  // while it does (the number table's blocks): the next free byte. From a position of at most
  // Limit() the writer may store up to SpareBufferBytes bytes; once its position has passed
  // Limit(), it commits before it stores again.
  [[nodiscard]] std::uint8_t* Reserve() { return buffer_ + position_; }
  // The end of the buffer's TextBufferSize bytes.
  [[nodiscard]] const std::uint8_t* Limit() const { return buffer_ + TextBufferSize; }
  // Takes the bytes stored up to `end` (a pointer that Reserve gave, advanced): when they pass
  // the end of the buffer, the full buffer is written out and the overflow moves to the front.
  // Returns the next free byte.
  std::uint8_t* Commit(const std::uint8_t* end) {
    position_ = static_cast<std::int32_t>(end - buffer_);
    if (position_ > TextBufferSize) WriteOutFullBuffer();
    return buffer_ + position_;
  }
  // The bytes waiting in an output buffer.
  [[nodiscard]] std::int32_t Waiting() const { return position_; }
  // Keeps the first `length` (at most Waiting()) of the waiting bytes and drops the rest.
  void KeepWaiting(std::int32_t length) { position_ = length; }

  // The channel's line end.
  [[nodiscard]] const ShortString<3>& LineEnd() const { return lineEnd_; }

  // Asks the system again whether the channel's handle is a character device: the report's walk
  // keeps to a few lines there, whatever the channel decided when it was opened.
  [[nodiscard]] bool HandleIsDevice() const;

  // The channel functions: write out an output channel's waiting bytes (bytes that do not reach
  // the handle are dropped), and refill an input channel's buffer with what one system read
  // delivers.
  static void WriteOut(TextChannel& f);
  static void Refill(TextChannel& f);

  // Input: the buffer is used up when the read position has reached the bytes delivered.
  [[nodiscard]] bool UsedUp() const { return position_ >= filled_; }
  // The byte at the read position (valid while the buffer is not used up).
  [[nodiscard]] std::uint8_t Current() const { return buffer_[position_]; }
  // Takes the byte at the read position, of a buffer that is not used up.
  void Advance() { ++position_; }

 private:
  friend class TextChannelTestAccess;

  // Writes out the full buffer of a channel whose position has passed its end: the first 256
  // bytes go, and the overflow moves to the front of the emptied buffer.
  void WriteOutFullBuffer();

  Handle handle_ = 0;
  std::int32_t mode_ = 0;
  std::int32_t position_ = 0;  // output: bytes waiting; input: next byte to hand out
  std::int32_t filled_ = 0;    // input: bytes the last refill delivered
  // Aligned to 8, so that the spare bytes move to the front in whole words on every processor.
  alignas(8) std::uint8_t buffer_[TextBufferSize + SpareBufferBytes] = {};
  ChannelTransfer transfer_ = nullptr;        // WriteOut for output, Refill for input
  ChannelTransfer statementFlush_ = nullptr;  // WriteOut on a character device, else none
  ShortString<3> lineEnd_ = {};
};

// The standard channels: not open until BindStdChannels binds them. Nothing is written to
// standard error, so no channel is bound to it.
extern TextChannel Input;
extern TextChannel Output;
extern TextChannel StdOut;

// Fetches the standard handles and binds the three standard channels: Input, Output (the
// dialogue and the table) and StdOut (the error report).
void BindStdChannels();

// The three standard channels unbound, as a process starts.
void ResetStdChannels();

// Binds one channel to a handle in ModeInput or ModeOutput, asking the system whether the handle
// is a character device when the channel is for output.
void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle);

// The same with the device test already answered.
inline void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle, bool device) {
  f.Open(mode, handle, device);
}

inline bool IsOpenForOutput(const TextChannel& f) { return f.Mode() == ModeOutput; }

// True when runs may go into f's buffer with nothing observed between two of its writes: open
// for output and no write-out at each statement's end.
inline bool TakesBufferRuns(const TextChannel& f) {
  return IsOpenForOutput(f) && f.WaitsForFullBuffer();
}

// The channel's line end.
inline const ShortString<3>& LineEndOf(const TextChannel& f) { return f.LineEnd(); }

}  // namespace randtable
