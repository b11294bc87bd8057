// Brief reports of where two texts or two runs of writes part: the first difference with a few
// bytes either side, and a count of the others, so that one fault makes a few lines, not one per
// byte or per case.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace randtable::e2e {

// The bytes as a C string literal would show them: \r, \n, \t, \\, \" and \xHH for the rest
// that is not printable. Longer than `limit` bytes, the middle is left out and counted.
std::string Printable(std::string_view bytes, std::size_t limit = 160);

// "" when the texts are the same; else the offset of the first difference and the bytes around
// it in each, and the sizes when they differ.
std::string FirstDifference(std::string_view expected, std::string_view actual);

// "" when the runs made the same writes; else the first write that differs (its number, size and
// first differing byte with its context) and how many others differ.
std::string FirstDifferentWrite(const std::vector<std::string>& expected,
                                const std::vector<std::string>& actual);

// Collects the differences of many cases of one test and reports only the first in full, with
// a count of the cases that differed after it, as one failure.
class FirstDifferingCase {
 public:
  // Notes a case's difference ("" for none); true when there was none.
  bool Note(const std::string& caseName, const std::string& difference);
  // Notes the first difference of a case's text from the expected one.
  bool Compare(const std::string& caseName, std::string_view expected, std::string_view actual) {
    return Note(caseName, FirstDifference(expected, actual));
  }
  // One failure for all the cases noted so far, if any differed; then starts again.
  void Report();

 private:
  std::string first_;
  std::size_t differing_ = 0;
};

}  // namespace randtable::e2e
