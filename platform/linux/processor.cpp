// The processor's features on Linux, from the record that the C library made of them at start-up
// (glibc 2.33 and later): reading it asks the processor nothing, where a query of the program's
// own would run CPUID again, which traps on a virtual machine.
#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// The header declares its functions with C's _Bool, which g++ takes in C++ and clang++ does not.
#if defined(__clang__)
#define _Bool bool  // NOLINT(bugprone-reserved-identifier): the header's own type, as C++ names it
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define RANDTABLE_HAVE_FEATURE_RECORD 1
#endif

#include "platform/platform.h"

namespace randtable::platform {

bool HasWideVectors() {
#ifdef RANDTABLE_HAVE_FEATURE_RECORD
  // ACTIVE: the processor has AVX2 and the system saves the registers it uses.
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return false;
#endif
}

}  // namespace randtable::platform
