// The processor's vector units on Linux. On x86 they come from the record that the C library made
// of the processor at start-up (glibc 2.33 and later): reading it asks the processor nothing,
// where a query of the program's own would run CPUID again, which traps on a virtual machine. On
// 32-bit ARM NEON is in the hardware capabilities that the kernel hands every process in its
// auxiliary vector, which the C library keeps. The other processors either always have their
// unit (x86-64's SSE2, 64-bit ARM's NEON, POWER8's VSX) or have none that the table is built for.
#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/platform/x86.h>)
// The header declares its functions with C's _Bool, which g++ takes in C++ and clang++ does not.
#if defined(__clang__)
#define _Bool bool  // NOLINT(bugprone-reserved-identifier): the header's own type, as C++ names it
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define RANDTABLE_HAVE_FEATURE_RECORD 1
#elif defined(__arm__) && !defined(__ARM_NEON)
#include <sys/auxv.h>
#endif

#include "platform/platform.h"

namespace randtable::platform {

VectorUnit WidestVectorUnit() {
#if defined(RANDTABLE_HAVE_FEATURE_RECORD)
  // ACTIVE: the processor has the unit and the system saves the registers it uses.
  if (CPU_FEATURE_ACTIVE(AVX2)) return VectorUnit::Bytes32;
#if defined(__x86_64__)
  return VectorUnit::Bytes16;
#else
  return CPU_FEATURE_ACTIVE(SSE2) ? VectorUnit::Bytes16 : VectorUnit::None;
#endif
#elif defined(__x86_64__) || defined(__aarch64__) || defined(__ARM_NEON) || defined(__VSX__)
  return VectorUnit::Bytes16;
#elif defined(__arm__)
  return (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0 ? VectorUnit::Bytes16 : VectorUnit::None;
#else
  return VectorUnit::None;
#endif
}

}  // namespace randtable::platform
