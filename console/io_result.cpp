#include "console/io_result.h"

namespace randtable {

std::uint16_t InOutRes = 0;
std::uint32_t Errno = 0;

void Errno2InOutRes() {
  if (Errno >= 19 && Errno <= 31) {
    // Device and medium errors, write-protected (19) to general failure (31): 150 to 162.
    InOutRes = static_cast<std::uint16_t>(Errno + 131);
  } else if (Errno == 32 || Errno == 145 || Errno == 183) {
    // Sharing violation, directory not empty, file exists: access denied.
    InOutRes = 5;
  } else {
    InOutRes = static_cast<std::uint16_t>(Errno);
  }
  Errno = 0;
}

}  // namespace randtable
