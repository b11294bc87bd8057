// A wrong answer to each of the four questions in turn, and what a binary's debug information
// makes of the four reports: each question's check reports an address of its own, and its
// inlined frames give the same check line inside four question lines, in the order the questions
// are asked. The Linux program's tests and randtable.exe's under Wine share these checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/code_sites.h"

namespace randtable::e2e {

// The input that answers each question before `question` (0 for the first) with 1, and that one
// with a malformed answer: run-time error 106 at that question's check.
std::string WrongAnswerTo(std::size_t question);

// The error addresses of the reports of WrongAnswerTo(0) to WrongAnswerTo(3), in that order, as
// the report writes them: four, all different.
void ExpectOneAddressPerQuestion(const std::vector<std::string>& errorAddresses);

// The same, and each address read through `sites` (addr2line -f -i -C): it follows a call of the
// check; its innermost frame is in program/dialogue.cpp, on the same check line for all four;
// its outermost frame there is randtable::Dialogue() on a question line of its own, and the four
// question lines rise in the order asked.
void ExpectEachQuestionItsOwnSite(const CodeSites& sites,
                                  const std::vector<std::string>& errorAddresses);

}  // namespace randtable::e2e
