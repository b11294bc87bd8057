/*
 * Finds the last report heading in an output, cuts the number and the two addresses out by
 * position, then rebuilds the expected text from them and compares it whole. That one comparison
 * covers the wording, the line ends and the repeated address, and leaves no room for bytes after
 * the report.
 */
#include "tests/support/report_format.h"

#include <algorithm>

namespace randtable::e2e {
namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsAddress(const std::string& text) {
  return text.size() == 8 && std::ranges::all_of(text, IsHexDigit);
}

}  // namespace

std::optional<Report> ReportAtEnd(const std::string& output) {
  const std::size_t start = output.rfind("Runtime error ");
  if (start == std::string::npos) return std::nullopt;
  const std::string report = output.substr(start);
  Report parsed;
  parsed.before = output.substr(0, start);
  std::size_t at = 14;
  while (at < report.size() && report[at] >= '0' && report[at] <= '9') ++at;
  parsed.errorNumber = report.substr(14, at - 14);
  // One to five digits without a leading zero: 0 and 216 pass, 007 does not.
  if (parsed.errorNumber.empty() || parsed.errorNumber.size() > 5 ||
      (parsed.errorNumber.size() > 1 && parsed.errorNumber[0] == '0')) {
    return std::nullopt;
  }
  // The rest has a fixed shape, the same two addresses put in.
  const std::string rest = report.substr(at);
  parsed.errorAddress = rest.substr(5, 8);
  // 31 is 5 + 8 for the first address, 5 + 8 for its repeat and 5 for the start of the stack line.
  parsed.stackAddress = rest.substr(std::min(rest.size(), std::size_t{31}), 8);
  const std::string expected = " at $" + parsed.errorAddress + "\r\n  $" + parsed.errorAddress +
                               "\r\n  $" + parsed.stackAddress + "\r\n\r\n";
  if (rest != expected || !IsAddress(parsed.errorAddress) || !IsAddress(parsed.stackAddress)) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace randtable::e2e
