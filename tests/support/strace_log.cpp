#include "tests/support/strace_log.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace randtable::e2e {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_'; }

// Reads one line of a log from left to right.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : line_(line) {}

  // Takes `text` if the line goes on with it.
  bool Take(const char* text) {
    const std::string_view wanted(text);
    if (line_.compare(at_, wanted.size(), wanted) != 0) return false;
    at_ += wanted.size();
    return true;
  }
  // The characters from here for which `belongs` holds, taken.
  template <typename Predicate>
  std::string TakeWhile(Predicate belongs) {
    const std::size_t first = at_;
    while (at_ < line_.size() && belongs(line_[at_])) ++at_;
    return line_.substr(first, at_ - first);
  }
  // Everything up to the next `end`, taken with it; nothing if there is none.
  std::optional<std::string> TakeUpTo(char end) {
    const std::size_t found = line_.find(end, at_);
    if (found == std::string::npos) return std::nullopt;
    std::string taken = line_.substr(at_, found - at_);
    at_ = found + 1;
    return taken;
  }
  // A quoted text's inside up to its closing quote, which may be escaped inside; taken with the
  // quote.
  std::optional<std::string> TakeQuoted() {
    const std::size_t first = at_;
    while (at_ < line_.size() && line_[at_] != '"') at_ += line_[at_] == '\\' ? 2 : 1;
    if (at_ >= line_.size()) return std::nullopt;
    return line_.substr(first, at_++ - first);
  }
  void SkipBlanks() {
    TakeWhile([](char c) { return c == ' '; });
  }
  // The rest of the line, not taken.
  [[nodiscard]] const char* Rest() const { return line_.c_str() + at_; }

 private:
  const std::string& line_;
  std::size_t at_ = 0;
};

// The bytes of a read or write and the count after them: ", "TEXT"[...], COUNT".
void ReadBytesAndCount(LineReader& reader, TracedCall& call) {
  if (!reader.Take(", \"")) return;
  const std::optional<std::string> text = reader.TakeQuoted();
  if (!text) return;
  call.text = *text;
  reader.Take("...");  // strace cut the bytes short
  if (reader.Take(", ")) call.count = std::strtoul(reader.Rest(), nullptr, 10);
}

// The call on one line of a log, if the line holds one.
std::optional<TracedCall> ParseTracedCall(const std::string& line) {
  LineReader reader(line);
  // "PID  " under -f.
  if (!reader.TakeWhile(IsDigit).empty()) reader.SkipBlanks();
  TracedCall call;
  call.name = reader.TakeWhile(IsNameChar);
  if (call.name.empty() || !reader.Take("(")) return std::nullopt;
  const std::string fd = reader.TakeWhile(IsDigit);
  if (fd.empty()) return std::nullopt;
  call.fd = std::atoi(fd.c_str());
  // "<PATH>" under -y, and "(deleted)" after it for a file that has no name any more.
  if (reader.Take("<")) {
    const std::optional<std::string> target = reader.TakeUpTo('>');
    if (!target) return std::nullopt;
    call.target = *target;
    reader.Take("(deleted)");
  }
  ReadBytesAndCount(reader, call);
  // The result after the arguments, which strace may pad to a column; an unfinished call has
  // none yet.
  if (reader.TakeUpTo(')')) {
    reader.SkipBlanks();
    if (reader.Take("= ")) call.result = std::atol(reader.Rest());
  }
  return call;
}

}  // namespace

std::vector<TracedCall> ReadTraceLog(const std::string& path) {
  std::vector<TracedCall> calls;
  std::ifstream log(path);
  for (std::string line; std::getline(log, line);) {
    if (std::optional<TracedCall> call = ParseTracedCall(line)) calls.push_back(*call);
  }
  return calls;
}

}  // namespace randtable::e2e
