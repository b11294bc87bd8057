// The ways the number table can be written.
#pragma once

#include <cstdint>

namespace randtable {

// Statements: one number at a time, each statement followed by its I/O check, as the program is
// written. The block paths write a block of numbers at a time wherever nothing can be observed
// between two numbers, and take the statements everywhere else: Scalar one number after another
// in the processor's plain registers, Vector16 and Vector32 a vector of numbers at a time in a
// vector unit 16 or 32 bytes wide. Every path writes the same bytes in the same writes.
enum class TablePath : std::uint8_t { Statements, Scalar, Vector16, Vector32 };

// The path's name as the tests and benchmarks print it: "statements", "scalar", "vector16",
// "vector32".
const char* TablePathName(TablePath path);

}  // namespace randtable
