#include "tests/support/strace_log.h"

#include <cstdlib>
#include <fstream>

namespace randtable::e2e {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_'; }

// The call on one line of a log, if the line holds one.
std::optional<TracedCall> ParseTracedCall(const std::string& line) {
  std::size_t at = 0;
  // "PID  " under -f.
  if (at < line.size() && IsDigit(line[at])) {
    while (at < line.size() && IsDigit(line[at])) ++at;
    while (at < line.size() && line[at] == ' ') ++at;
  }
  TracedCall call;
  const std::size_t nameStart = at;
  while (at < line.size() && IsNameChar(line[at])) ++at;
  if (at == nameStart || at >= line.size() || line[at] != '(') return std::nullopt;
  call.name = line.substr(nameStart, at - nameStart);
  ++at;
  if (at >= line.size() || !IsDigit(line[at])) return std::nullopt;
  call.fd = std::atoi(line.c_str() + at);
  while (at < line.size() && IsDigit(line[at])) ++at;
  // "<PATH>" under -y, and "(deleted)" after it for a file that has no name any more.
  if (at < line.size() && line[at] == '<') {
    const std::size_t close = line.find('>', at);
    if (close == std::string::npos) return std::nullopt;
    call.target = line.substr(at + 1, close - at - 1);
    at = close + 1;
    if (line.compare(at, 9, "(deleted)") == 0) at += 9;
  }
  // The bytes: a quoted text with backslash escapes, "..." after it when strace cut it short.
  if (line.compare(at, 3, ", \"") == 0) {
    const std::size_t first = at + 3;
    at = first;
    while (at < line.size() && line[at] != '"') at += line[at] == '\\' ? 2 : 1;
    if (at >= line.size()) return std::nullopt;
    call.text = line.substr(first, at - first);
    ++at;
    if (line.compare(at, 3, "...") == 0) at += 3;
    if (line.compare(at, 2, ", ") == 0 && at + 2 < line.size() && IsDigit(line[at + 2])) {
      call.count = std::strtoul(line.c_str() + at + 2, nullptr, 10);
    }
  }
  // The result after the arguments, which strace may pad to a column; an unfinished call has none
  // yet.
  std::size_t equals = line.find(')', at);
  if (equals == std::string::npos) return call;
  equals = line.find_first_not_of(' ', equals + 1);
  if (equals != std::string::npos && line.compare(equals, 2, "= ") == 0) {
    call.result = std::atol(line.c_str() + equals + 2);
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
