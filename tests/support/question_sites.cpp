#include "tests/support/question_sites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

#include "tests/support/table_model.h"

namespace randtable::e2e {
namespace {

// Whether a frame's function, as addr2line -C names it, is the dialogue. A 32-bit Windows
// image's symbols carry a leading underscore more, and mingw's addr2line -C, which takes the
// outermost frame's name from them, strips one too many and leaves the name mangled.
bool IsDialogue(const std::string& function) {
  return function == "randtable::Dialogue()" || function == "ZN9randtable8DialogueEv";
}

}  // namespace

std::string WrongAnswerTo(std::size_t question) {
  std::string input;
  for (std::size_t before = 0; before < question; ++before) input += "1\n";
  return input + "x\n";
}

void ExpectOneAddressPerQuestion(const std::vector<std::string>& errorAddresses) {
  ASSERT_EQ(errorAddresses.size(), Questions.size());
  const std::set<std::string> different(errorAddresses.begin(), errorAddresses.end());
  EXPECT_EQ(different.size(), Questions.size())
      << "one address for each question's check, in the order asked: "
      << ::testing::PrintToString(errorAddresses);
}

void ExpectEachQuestionItsOwnSite(const CodeSites& sites,
                                  const std::vector<std::string>& errorAddresses) {
  ExpectOneAddressPerQuestion(errorAddresses);
  if (::testing::Test::HasFatalFailure()) return;
  std::vector<int> checkLines;
  std::vector<int> questionLines;
  for (std::size_t question = 0; question < errorAddresses.size(); ++question) {
    SCOPED_TRACE(Questions[question]);
    const std::string& digits = errorAddresses[question];
    ASSERT_FALSE(digits.empty()) << "no report";
    const std::uint64_t offset = OffsetOf(digits);
    EXPECT_TRUE(sites.FollowsCallOf(offset, "randtable::IOCheck()")) << sites.Described(offset);
    const std::vector<SourceFrame> frames = sites.FramesAt(offset);
    ASSERT_GE(frames.size(), 2U) << sites.Described(offset);
    EXPECT_TRUE(InFile(frames.front(), "program/dialogue.cpp")) << sites.Described(offset);
    // The question's frame is the outermost in the dialogue; with link-time optimisation the
    // dialogue is inlined in turn, and its caller's frames follow.
    const auto questionFrame =
        std::find_if(frames.rbegin(), frames.rend(),
                     [](const SourceFrame& f) { return InFile(f, "program/dialogue.cpp"); });
    ASSERT_TRUE(questionFrame != frames.rend() && questionFrame != frames.rend() - 1)
        << sites.Described(offset);
    EXPECT_TRUE(IsDialogue(questionFrame->function)) << sites.Described(offset);
    checkLines.push_back(frames.front().line);
    questionLines.push_back(questionFrame->line);
  }
  EXPECT_EQ(std::count(checkLines.begin(), checkLines.end(), checkLines.front()),
            static_cast<std::ptrdiff_t>(Questions.size()))
      << "one check line for every question: " << ::testing::PrintToString(checkLines);
  EXPECT_TRUE(std::is_sorted(questionLines.begin(), questionLines.end()) &&
              std::adjacent_find(questionLines.begin(), questionLines.end()) == questionLines.end())
      << "four question lines in the order asked: " << ::testing::PrintToString(questionLines);
}

}  // namespace randtable::e2e
