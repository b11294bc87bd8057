// The I/O result of the console operations and the system error code behind it.
#pragma once

#include <cstdint>

namespace randtable {

// 0 on success, else the code of the first failure; operations that test it do nothing while it
// is non-zero. 101 write failed, 103 channel not open, 104 not open for input, 105 not open for
// output, 106 malformed number, or a system code of a failed read.
extern std::uint16_t InOutRes;

// The system error code of the last failed system read or write.
extern std::uint32_t Errno;

// Brings Errno into InOutRes and clears Errno.
void Errno2InOutRes();

}  // namespace randtable
