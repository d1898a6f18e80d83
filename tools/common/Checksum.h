// FNV-1a 64 of a block of bytes: the frame checksum that the tools and the Windows tests print.
// Plain C++ without the standard library, so that a host with no C run-time can use it too.
#ifndef UIANIM_TOOLS_CHECKSUM_H
#define UIANIM_TOOLS_CHECKSUM_H

#include <stddef.h>
#include <stdint.h>

inline uint64_t Fnv1a64(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

#endif
