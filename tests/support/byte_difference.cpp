/*
 * Turns byte strings into readable failure text and finds where an expected and an actual output
 * part. Raw bytes are escaped first, and long texts are cut to a window around the difference or
 * to their two ends, so that messages stay short. The comparison of single texts also serves the
 * comparison of lists of writes, and both give an empty text when nothing differs. The case
 * collector relies on that: it counts non-empty differences, keeps the first, and turns them into
 * one test failure when asked to report.
 */
#include "tests/support/byte_difference.h"

#include <algorithm>
#include <cstdio>

namespace randtable::e2e {
namespace {

// Bytes shown on each side of the first difference.
constexpr std::size_t Context = 16;

std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    switch (c) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\t':
        shown += "\\t";
        break;
      case '\\':
        shown += "\\\\";
        break;
      case '"':
        shown += "\\\"";
        break;
      default:
        if (c >= ' ' && c <= '~') {
          shown += c;
        } else {
          char hex[8];
          // The cast keeps a negative char from being sign-extended: byte 255 gives \xFF, not
          // \xFFFFFFFF, which would not fit the buffer.
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          shown += hex;
        }
    }
  }
  return shown;
}

// The bytes of `text` around `at`, quoted, with "..." where the text goes on.
std::string Around(std::string_view text, std::size_t at) {
  // For a difference at offset 20 the piece covers offsets 4 to 35; below 16 it starts at 0.
  const std::size_t from = at > Context ? at - Context : 0;
  const std::string_view piece = text.substr(std::min(from, text.size()), 2 * Context);
  return (from > 0 ? "..." : "") + ("\"" + Escaped(piece) + "\"") +
         (from + piece.size() < text.size() ? "..." : "");
}

}  // namespace

// The limit counts raw bytes before escaping, so the shown text can be longer. With a limit of 5
// and 12 bytes, two are shown at each end and 8 are reported as left out.
std::string Printable(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return "\"" + Escaped(bytes) + "\"";
  const std::size_t half = limit / 2;
  return "\"" + Escaped(bytes.substr(0, half)) + "\" ... (" +
         std::to_string(bytes.size() - 2 * half) + " bytes) ... \"" +
         Escaped(bytes.substr(bytes.size() - half)) + "\"";
}

std::string FirstDifference(std::string_view expected, std::string_view actual) {
  if (expected == actual) return "";
  // Bounded by both ends, so when one text is a prefix of the other the offset is the shorter
  // size: "abc" against "abcd" parts at 3.
  const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto at = static_cast<std::size_t>(parted.first - expected.begin());
  std::string text = "first difference at offset " + std::to_string(at) + "\n  expected " +
                     Around(expected, at) + "\n  written  " + Around(actual, at);
  if (expected.size() != actual.size()) {
    text += "\n  sizes: expected " + std::to_string(expected.size()) + ", written " +
            std::to_string(actual.size());
  }
  return text;
}

std::string FirstDifferentWrite(const std::vector<std::string>& expected,
                                const std::vector<std::string>& actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  // The value `common` means that no shared position differs.
  std::size_t first = common;
  std::size_t others = 0;
  for (std::size_t k = 0; k < common; ++k) {
    if (expected[k] == actual[k]) continue;
    if (first == common) {
      first = k;
    } else {
      ++others;
    }
  }
  std::string text;
  if (first < common) {
    text = "write " + std::to_string(first) + " (of " + std::to_string(expected.size()) +
           " expected) differs, " + FirstDifference(expected[first], actual[first]);
  }
  if (expected.size() != actual.size()) {
    if (!text.empty()) text += "\n";
    text += "writes: expected " + std::to_string(expected.size()) + ", made " +
            std::to_string(actual.size());
    // Only when all shared writes agree is the first unpaired one shown; the sizes differ here, so
    // `longer[common]` exists.
    if (first == common) {
      const std::vector<std::string>& longer = expected.size() > actual.size() ? expected : actual;
      text += std::string(expected.size() > actual.size() ? "; the first missing: "
                                                          : "; the first extra: ") +
              Printable(longer[common], 2 * Context);
    }
  }
  if (others > 0) text += "\n  and " + std::to_string(others) + " later writes differ too";
  return text;
}

void FirstDifferingCase::Report() {
  if (differing_ == 0) return;
  ADD_FAILURE() << first_
                << (differing_ > 1
                        ? "\n(" + std::to_string(differing_ - 1) + " later cases differ too)"
                        : std::string());
  // Resetting makes a second call silent until another difference is noted.
  first_.clear();
  differing_ = 0;
}

// Returns true when the case agrees; later differences are only counted, their text is dropped.
bool FirstDifferingCase::Note(const std::string& caseName, const std::string& difference) {
  if (difference.empty()) return true;
  if (differing_++ == 0) first_ = caseName + ": " + difference;
  return false;
}

}  // namespace randtable::e2e
