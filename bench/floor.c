/* The least a whole-process table run can cost: it starts and makes the same writes as randtable
 * to the same output, and nothing else. Writes the given count of bytes to standard output in
 * blocks of 256 and the rest at the end. Usage: floor BYTES */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char block[256];
  long left = argc > 1 ? atol(argv[1]) : 0;
  memset(block, ' ', sizeof block);
  while (left > 0) {
    const long size = left < 256 ? left : 256;
    if (write(1, block, (size_t)size) != size) return 1;
    left -= size;
  }
  return 0;
}
