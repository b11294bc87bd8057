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
// The spare bytes past the 256 of an output buffer. A run starts at a position up to 256 and each
// of its words advances by at most a word, so its last store ends at most this far past the 256
// bytes; a chunk that PutChunk puts in ends there too.
inline constexpr std::int32_t BufferRunRoom = BufferRunWords * FieldWordSize;

class TextChannel;

// Moves a channel's buffer to or from its handle; reports failure only through IoResult.
using ChannelTransfer = void (*)(TextChannel&);

// Writes out an output channel's waiting bytes; bytes that do not reach the handle are dropped.
void WriteOutChannel(TextChannel& f);
// Refills an input channel's buffer with what one system read delivers.
void RefillChannel(TextChannel& f);

// One buffered text channel on a system handle. Only its members and friends change it, and they
// keep its rules: the buffer holds TextBufferSize bytes in use and BufferRunRoom spare bytes past
// them, which are never written out; an output position is at most TextBufferSize between two
// puts, and a put that passes it writes the full buffer out at once; an input position never
// passes the bytes that the last refill delivered, at most TextBufferSize.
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

  // Moves the buffer to or from the handle: WriteOutChannel for output, RefillChannel for input.
  void Transfer() { transfer_(*this); }

  // The end of a statement: of a write statement, or of a read that found the end of the input.
  // A channel written out at each statement's end (an output channel on a character device) is
  // written out; on any other channel nothing happens.
  void EndStatement() {
    if (statementFlush_ != nullptr) statementFlush_(*this);
  }

  // The one way a statement puts bytes into an output buffer (the block path's BufferRun is the
  // other: it holds the position in a register across a run of words and tests for a full buffer
  // once a run). `Size` bytes are copied from `chunk` to position, which is at most 256, the spare
  // bytes taking what lies past it, and position advances by `length`, at most `Size`. When that
  // passes the end of the buffer, the full buffer is written out and the overflow moves to the
  // front of the emptied buffer.
  template <std::int32_t Size>
  void PutChunk(const void* chunk, std::int32_t length) {
    static_assert(Size <= BufferRunRoom, "a chunk may run at most into the spare bytes");
    const std::int32_t next = position_ + length;
    std::memcpy(buffer_ + position_, chunk, Size);
    position_ = next;
    if (next > TextBufferSize) [[unlikely]]
      WriteOutFullBuffer();
  }

  // Input: the buffer is used up when the read position has reached the bytes delivered.
  [[nodiscard]] bool UsedUp() const { return position_ >= filled_; }
  // The byte at the read position (valid while the buffer is not used up).
  [[nodiscard]] std::uint8_t Current() const { return buffer_[position_]; }
  // Takes the byte at the read position, of a buffer that is not used up.
  void Advance() { ++position_; }

 private:
  friend class BufferRun;
  friend class TextChannelTestAccess;
  friend void WriteOutChannel(TextChannel& f);
  friend void RefillChannel(TextChannel& f);
  friend const ShortString<3>& LineEndOf(const TextChannel& f);
  friend bool HandleIsDevice(const TextChannel& f);

  // Writes out the full buffer of a channel whose position has passed its end: the first 256
  // bytes go, and the overflow moves to the front of the emptied buffer.
  void WriteOutFullBuffer();

  Handle handle_ = 0;
  std::int32_t mode_ = 0;
  std::int32_t position_ = 0;  // output: bytes waiting; input: next byte to hand out
  std::int32_t filled_ = 0;    // input: bytes the last refill delivered
  std::uint8_t buffer_[TextBufferSize + BufferRunRoom] = {};
  ChannelTransfer transfer_ = nullptr;        // WriteOutChannel for output, RefillChannel for input
  ChannelTransfer statementFlush_ = nullptr;  // WriteOutChannel on a character device, else none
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
inline const ShortString<3>& LineEndOf(const TextChannel& f) { return f.lineEnd_; }

// Asks the system again whether the channel's handle is a character device: the report's walk
// keeps to a few lines there, whatever the channel decided when it was opened.
bool HandleIsDevice(const TextChannel& f);

// Field words put into an output buffer in runs of up to BufferRunWords, for a writer that tests
// for a full buffer once a run (the number table's blocks) and so holds the position in a
// register, not in the channel. A run may end past the 256 bytes, in the spare bytes; the writer
// then writes the full buffer out, which moves the overflow to the front, as a statement that
// filled the buffer would have. The position goes back into the channel when the run object ends.
class BufferRun {
 public:
  explicit BufferRun(TextChannel& f) : f_(f), at_(f.position_) {}
  BufferRun(const BufferRun&) = delete;
  BufferRun& operator=(const BufferRun&) = delete;
  ~BufferRun() { f_.position_ = static_cast<std::int32_t>(at_); }

  // Puts a run of `Words` field words: word k is `wordAt(k)`, of whose 8 bytes `lengthAt(k)` (at
  // most 8) count. True when the run has passed the end of the buffer: the writer writes it out
  // before the next run.
  template <std::int32_t Words, typename WordAt, typename LengthAt>
  [[nodiscard, gnu::always_inline]] bool PutRun(WordAt wordAt, LengthAt lengthAt) {
    static_assert(Words <= BufferRunWords, "a run ends at most in the spare bytes");
#pragma GCC unroll 8
    for (std::int32_t k = 0; k < Words; ++k) {
      const FieldWord stored = StoredFieldWord(wordAt(k));
      std::memcpy(f_.buffer_ + at_, &stored, sizeof stored);
      at_ += lengthAt(k);
    }
    return at_ > TextBufferSize;
  }

  // Writes out the full buffer. False when the write-out failed (IoResult).
  bool WriteOut() {
    f_.position_ = static_cast<std::int32_t>(at_);
    f_.WriteOutFullBuffer();
    at_ = f_.position_;
    return IoResult == 0;
  }

  // The bytes waiting in the buffer: after a write-out, the overflow moved to the front.
  [[nodiscard]] std::ptrdiff_t Waiting() const { return at_; }

  // Keeps the first `length` (at most Waiting()) of the waiting bytes and drops the rest.
  void KeepWaiting(std::ptrdiff_t length) { at_ = length; }

 private:
  TextChannel& f_;
  std::ptrdiff_t at_;
};

}  // namespace randtable
