// The tests' and fuzz targets' one way into a text channel's inside: its position, the bytes its
// last refill delivered, its buffer, mode, handle and channel functions, read and set as a case
// needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/text_channel.h"

namespace randtable {

class TextChannelTestAccess {
 public:
  static std::int32_t Position(const TextChannel& f) { return f.position_; }
  static std::int32_t Filled(const TextChannel& f) { return f.filled_; }
  static std::int32_t Mode(const TextChannel& f) { return f.mode_; }
  static Handle HandleOf(const TextChannel& f) { return f.handle_; }
  static ChannelTransfer Transfer(const TextChannel& f) { return f.transfer_; }
  static ChannelTransfer StatementFlush(const TextChannel& f) { return f.statementFlush_; }

  // The first `count` bytes of the buffer.
  static std::string Bytes(const TextChannel& f, std::int32_t count) {
    return {reinterpret_cast<const char*>(f.buffer_), static_cast<std::size_t>(count)};
  }

  // The bytes up to the position: on an output channel, those waiting to be written out.
  static std::string Waiting(const TextChannel& f) { return Bytes(f, f.position_); }

  // Output: `bytes` (at most 256) wait in the buffer, and nothing else.
  static void SetWaiting(TextChannel& f, const std::string& bytes) {
    std::memcpy(f.buffer_, bytes.data(), bytes.size());
    f.position_ = static_cast<std::int32_t>(bytes.size());
  }

  // Drops the waiting bytes of an output channel.
  static void DropWaiting(TextChannel& f) { f.position_ = 0; }

  // The mode alone changed, for the operations' tests of a wrong mode.
  static void SetMode(TextChannel& f, std::int32_t mode) { f.mode_ = mode; }
};

}  // namespace randtable
