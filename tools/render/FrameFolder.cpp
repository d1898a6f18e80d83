/*
 * Writes frames into a temporary folder, created when the first frame arrives, and swaps it into
 * place on Commit. The created and committed flags tell the destructor whether a temporary folder
 * is still there to be removed.
 */
#include "FrameFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "OutputFiles.h"
#include "PngFile.h"

FrameFolder::FrameFolder(const std::string& folder)
    : folder(folder), temporary(TemporaryName(folder)) {}

FrameFolder::~FrameFolder() {
  if (created && !committed) RemoveFrameFolder(temporary);
}

std::string FrameFolder::FrameFileName(int frameNumber) {
  char name[32];
  // Three digits are a minimum: frame 7 becomes frame-007.png, frame 1000 becomes frame-1000.png.
  std::snprintf(name, sizeof name, "frame-%03d.png", frameNumber);
  return name;
}

bool FrameFolder::Take(const Picture& frame, std::string& error) {
  if (!created) {
    // A temporary folder left by an interrupted run is cleared first.
    if (PathExists(temporary)) RemoveFrameFolder(temporary);
    if (mkdir(temporary.c_str(), 0777) != 0) {
      error = "cannot create folder '" + temporary + "': " + std::strerror(errno);
      return false;
    }
    created = true;
  }
  // Raised before the write, so file numbers start at 1.
  ++frames;
  return WritePng(JoinPath(temporary, FrameFileName(frames)), frame, error);
}

bool FrameFolder::Commit(std::string& error) {
  if (!created) {
    error = "no frames for '" + folder + "'";
    return false;
  }
  committed = ReplaceFrameFolder(temporary, folder, error);
  // On failure the temporary folder is already gone.
  created = committed;
  return committed;
}
