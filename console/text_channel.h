// Buffered text channels on the standard handles.
#pragma once

#include <cstdint>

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
// Room past the 256 bytes of an output buffer: a chunk put in at position may end there, until
// the full buffer is written out and the overflow moves to the front. Never written out.
inline constexpr std::int32_t TextBufferSpare = 16;
// The room past the 256 bytes that the number table's block path needs: a block of eight fields
// with their line ends (at most 64 bytes) put in from a position up to 256, each as a word of 8.
inline constexpr std::int32_t TextBufferBlockRoom = 72;
static_assert(TextBufferBlockRoom >= TextBufferSpare);

struct TextChannel;

// Moves a channel's buffer to or from its handle; reports failure only through IoResult.
using ChannelTransfer = void (*)(TextChannel&);

struct TextChannel {
  Handle handle;
  std::int32_t mode;
  std::int32_t capacity;
  std::int32_t position;  // output: bytes waiting; input: next byte to hand out
  std::int32_t filled;    // input: bytes the last refill delivered
  std::uint8_t buffer[TextBufferSize + TextBufferBlockRoom];  // capacity (256) of them are in use
  ChannelTransfer transfer;        // WriteOutChannel for output, RefillChannel for input
  ChannelTransfer statementFlush;  // WriteOutChannel on a character device, else none
  ShortString<3> lineEnd;
};

// The standard channels: all zero bytes until BindStdChannels binds them. Nothing is written to
// standard error, so no channel is bound to it.
extern TextChannel Input;
extern TextChannel Output;
extern TextChannel StdOut;

// Fetches the standard handles and binds the three standard channels: Input, Output (the
// dialogue and the table) and StdOut (the error report).
void BindStdChannels();

// The three standard channels unbound, as a process starts.
void ResetStdChannels();

// Binds one channel to a handle in ModeInput or ModeOutput, deciding its flush policy: an output
// channel on a character device is written out at the end of every statement.
void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle);

// The same with the device test already answered.
void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle, bool device);

void WriteOutChannel(TextChannel& f);
void RefillChannel(TextChannel& f);

}  // namespace randtable
