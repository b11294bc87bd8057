// Buffered text channels on the standard handles.
#pragma once

#include <bit>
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
// Room past the 256 bytes of an output buffer: a chunk put in at position may end there, until
// the full buffer is written out and the overflow moves to the front. Never written out.
inline constexpr std::int32_t TextBufferSpare = 16;

// A text of at most 8 bytes held in a 64-bit word, byte k of the text in bits 8k to 8k+7, whatever
// the processor's byte order (StoredFieldWord gives the word to store). Bytes past the text are 0.
using FieldWord = std::uint64_t;

inline constexpr std::int32_t FieldWordSize = sizeof(FieldWord);

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a field word is stored in one of the two byte orders");

// The field word in the byte order of a store: byte k of the text at the k-th address. A
// little-endian store lays the word out so already; a big-endian one gets it byte-swapped.
constexpr FieldWord StoredFieldWord(FieldWord word) {
  if constexpr (std::endian::native == std::endian::big) {
    return __builtin_bswap64(word);
  } else {
    return word;
  }
}

constexpr FieldWord FieldWordOf(const char* text, std::int32_t length) {
  FieldWord word = 0;
  for (std::int32_t k = length - 1; k >= 0; --k)
    word = (word << 8) | static_cast<std::uint8_t>(text[k]);
  return word;
}

// The longest run of field words that a BufferRun puts in between two tests for a full buffer.
inline constexpr std::int32_t BufferRunWords = 8;
// A run starts at a position up to 256 and each of its words advances by at most a word, so its
// last store ends at most this far past the 256 bytes.
inline constexpr std::int32_t BufferRunRoom = BufferRunWords * FieldWordSize;
static_assert(BufferRunRoom >= TextBufferSpare, "the run room holds a chunk too");

struct TextChannel;

// Moves a channel's buffer to or from its handle; reports failure only through IoResult.
using ChannelTransfer = void (*)(TextChannel&);

struct TextChannel {
  Handle handle;
  std::int32_t mode;
  std::int32_t capacity;
  std::int32_t position;  // output: bytes waiting; input: next byte to hand out
  std::int32_t filled;    // input: bytes the last refill delivered
  std::uint8_t buffer[TextBufferSize + BufferRunRoom];  // capacity (256) of them are in use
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

// Writes out the full buffer of a channel whose position has passed its end: the first 256
// bytes go, and the overflow moves to the front of the emptied buffer.
void WriteOutFullBuffer(TextChannel& f);

// True when runs may go into f's buffer with nothing observed between two of its writes: open
// for output, no write-out at each statement's end, a buffer of 256.
bool TakesBufferRuns(const TextChannel& f);

// The channel's line end.
inline const ShortString<3>& LineEndOf(const TextChannel& f) { return f.lineEnd; }

inline bool IsOpenForOutput(const TextChannel& f) { return f.mode == ModeOutput; }

// Asks the system again whether the channel's handle is a character device: the report's walk
// keeps to a few lines there, whatever the channel decided when it was opened.
bool HandleIsDevice(const TextChannel& f);

// Field words put into an output buffer in runs of up to BufferRunWords, for a writer that tests
// for a full buffer once a run (the number table's blocks) and so holds the position in a
// register, not in the channel. A run may end past the 256 bytes; the writer then writes the full
// buffer out, which moves the overflow to the front, as a statement that filled the buffer would
// have. The position goes back into the channel when the run object ends.
class BufferRun {
 public:
  explicit BufferRun(TextChannel& f) : f_(f), at_(f.position), end_(f.capacity) {}
  BufferRun(const BufferRun&) = delete;
  BufferRun& operator=(const BufferRun&) = delete;
  ~BufferRun() { f_.position = static_cast<std::int32_t>(at_); }

  // Stores the 8 bytes of `word`, of which `length` (at most 8) count.
  [[gnu::always_inline]] void Put(FieldWord word, std::ptrdiff_t length) {
    const FieldWord stored = StoredFieldWord(word);
    std::memcpy(f_.buffer + at_, &stored, sizeof stored);
    at_ += length;
  }

  // True when the run has passed the end of the buffer: the writer writes it out.
  [[nodiscard]] bool Full() const { return at_ > end_; }

  // Writes out the full buffer. False when the write-out failed (IoResult).
  bool WriteOut() {
    f_.position = static_cast<std::int32_t>(at_);
    WriteOutFullBuffer(f_);
    at_ = f_.position;
    return IoResult == 0;
  }

  // The bytes waiting in the buffer: after a write-out, the overflow moved to the front.
  [[nodiscard]] std::ptrdiff_t Waiting() const { return at_; }

  // Keeps the first `length` of the waiting bytes and drops the rest.
  void KeepWaiting(std::ptrdiff_t length) { at_ = length; }

 private:
  TextChannel& f_;
  std::ptrdiff_t at_;
  // The buffer's capacity, held here: every byte stored might otherwise have changed it.
  const std::ptrdiff_t end_;
};

}  // namespace randtable
