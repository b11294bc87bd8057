// Fuzz target: the dialogue's reads over the in-memory handle. The same bytes are read once in the
// refill chunks that the fuzz input chooses and once in the largest chunks (256 bytes); the four
// answers, the I/O result and the bytes consumed must be the same, since refill boundaries must
// never change what is read, and must be what the answer model reads from the whole input.
//
// Input layout: byte 0 gives the count c (0 to 32) of the chunk-size bytes that follow; each of
// those bytes b stands for a chunk of b + 1 bytes (1 to 256), used in turn and over again until
// the rest of the input, the bytes to read, is handed out. With c = 0 the chunks are 256 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/integer_input.h"
#include "console/io_result.h"
#include "console/text_channel.h"
#include "tests/support/answer_model.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_channel_test_access.h"

namespace {

using randtable::Input;
using randtable::IoResult;

constexpr std::size_t LargestChunk = 256;
constexpr std::size_t MaxSplitBytes = 32;
constexpr int Questions = 4;

struct ReadOutcome {
  std::int32_t values[Questions] = {};
  int reads = 0;  // ReadInteger calls made
  std::uint16_t ioResult = 0;
  std::size_t consumed = 0;
  bool operator==(const ReadOutcome&) const = default;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "input layer: %s\n", what);
  std::abort();
}

// The channel's positions stay inside what the last refill delivered.
void CheckChannel() {
  using Access = randtable::TextChannelTestAccess;
  const std::int32_t position = Access::Position(Input);
  const std::int32_t filled = Access::Filled(Input);
  if (position < 0 || position > filled || filled > randtable::TextBufferSize) {
    Fail("channel positions out of range");
  }
}

std::deque<std::string> Split(const std::string& bytes, const std::vector<std::size_t>& sizes) {
  std::deque<std::string> chunks;
  std::size_t at = 0;
  for (std::size_t k = 0; at < bytes.size(); ++k) {
    const std::size_t size = sizes.empty() ? LargestChunk : sizes[k % sizes.size()];
    chunks.push_back(bytes.substr(at, size));
    at += size;
  }
  return chunks;
}

std::size_t Remaining(const std::deque<std::string>& chunks) {
  std::size_t left = 0;
  for (const auto& chunk : chunks) left += chunk.size();
  return left;
}

// Four times ReadInteger then ReadLineEnd, stopping at a non-zero I/O result as the check after
// each read does.
ReadOutcome ReadAnswers(const std::string& bytes, const std::vector<std::size_t>& sizes) {
  randtable::fake::Reset();
  randtable::fake::FakeHandle& handle = randtable::fake::At(0);
  handle.chunks = Split(bytes, sizes);
  randtable::OpenChannel(Input, randtable::ModeInput, 0);
  randtable::ResetIoResult();

  ReadOutcome outcome;
  for (std::int32_t& value : outcome.values) {
    ++outcome.reads;
    randtable::ReadInteger(Input, value);
    CheckChannel();
    if (IoResult != 0) break;
    randtable::ReadLineEnd(Input);
    CheckChannel();
    if (IoResult != 0) break;
  }
  outcome.ioResult = IoResult;
  // Bytes handed out by the handle, less those still unread in the channel's buffer.
  const std::size_t handedOut = bytes.size() - Remaining(handle.chunks);
  const auto unread = static_cast<std::size_t>(randtable::TextChannelTestAccess::Filled(Input) -
                                               randtable::TextChannelTestAccess::Position(Input));
  if (unread > handedOut) Fail("more bytes unread than were handed out");
  outcome.consumed = handedOut - unread;
  randtable::ResetIoResult();
  return outcome;
}

// What the answer model reads from the whole input, as the reads would give it.
ReadOutcome ModelOutcome(const std::string& bytes) {
  const randtable::reference::ModelAnswers model = randtable::reference::ReadAnswersModel(bytes);
  ReadOutcome outcome;
  for (int question = 0; question < Questions; ++question)
    outcome.values[question] = model.values[static_cast<std::size_t>(question)];
  outcome.reads = model.malformed >= 0 ? model.malformed + 1 : Questions;
  outcome.ioResult = model.malformed >= 0 ? randtable::InvalidNumber : 0;
  outcome.consumed = model.taken;
  return outcome;
}

void Print(const char* label, const ReadOutcome& outcome) {
  std::fprintf(stderr, "%s: reads %d, values %d %d %d %d, IoResult %u, consumed %zu\n", label,
               outcome.reads, outcome.values[0], outcome.values[1], outcome.values[2],
               outcome.values[3], outcome.ioResult, outcome.consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t splitCount = data[0] % (MaxSplitBytes + 1);
  if (size < 1 + splitCount) return 0;
  std::vector<std::size_t> sizes;
  for (std::size_t k = 0; k < splitCount; ++k) sizes.push_back(std::size_t{data[1 + k]} + 1);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1 + splitCount,
                          size - 1 - splitCount);

  const ReadOutcome split = ReadAnswers(bytes, sizes);
  const ReadOutcome whole = ReadAnswers(bytes, {});
  if (!(split == whole)) {
    Print("chosen chunks", split);
    Print("256-byte chunks", whole);
    Fail("the refill boundaries changed what was read");
  }
  if (whole.consumed > bytes.size()) Fail("consumed more bytes than there were");
  const ReadOutcome model = ModelOutcome(bytes);
  if (!(whole == model)) {
    Print("256-byte chunks", whole);
    Print("answer model", model);
    Fail("the reads differ from the answer model");
  }
  return 0;
}
