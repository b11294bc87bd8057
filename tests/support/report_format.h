// Reads the run-time error report at the end of an output: "Runtime error N at $XXXXXXXX" CR LF,
// "  $XXXXXXXX" CR LF with the same digits, "  $XXXXXXXX" CR LF, and an empty line.
#pragma once

#include <optional>
#include <string>

namespace randtable::e2e {

struct Report {
  std::string before;        // the output before the report
  std::string errorNumber;   // decimal digits
  std::string errorAddress;  // 8 upper-case hexadecimal digits
  std::string stackAddress;  // the stack line's 8 digits
};

// The report that ends `output`, or nothing when the output does not end with a well-formed one.
std::optional<Report> ReportAtEnd(const std::string& output);

}  // namespace randtable::e2e
