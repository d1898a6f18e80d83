// A host's record of the frames it was shown: for every animation played, the FNV-1a 64
// checksum of its buffer at every OnAnimationStep where the buffer changed, with its start and
// end callbacks. The Windows host and the native programs (64-bit and 32-bit Linux) write the
// same record through the public interface, so that comparing the files compares every frame,
// byte for byte, across the builds.
//
// How many passes Play makes depends on time; the frames do not. Recording a checksum only
// when the buffer changed gives the same lines for any timing.
#ifndef UIANIM_TESTS_WINDOWS_FRAMELOG_H
#define UIANIM_TESTS_WINDOWS_FRAMELOG_H

#include <cstdint>
#include <string>

#include "Checksum.h"
#include "UIAnimation.h"

struct LibraryEntryPoints {
  IUIAnimation* (*getAnimation)();
  int (*releaseAnimation)(IUIAnimation**);
};

// The picture every case starts from: distinct colours and a spread of alpha values.
void FillHostPicture(uint32_t* pixels, int32_t width, int32_t height);

// Plays every case with one manager, the animations of a picture size together, and returns
// the record. A type the library refuses is recorded as refused and told in notes. Returns an
// empty record (and says why in notes) when the manager cannot be had.
std::string PlayFrameLog(const LibraryEntryPoints& library, std::string& notes);

// Writes text to path as it is (no line-end translation). False on failure.
bool WriteTextFile(const char* path, const std::string& text);

#endif  // UIANIM_TESTS_WINDOWS_FRAMELOG_H
