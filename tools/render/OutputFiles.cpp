/*
 * Builds output beside its final path and moves it there with one rename, for single files as well
 * as for directories of frames. Failures come back as false with a message, put together from
 * errno before later calls can change it. Deleting is decided by file names: RemoveFrameFolder
 * empties a directory only when each entry looks like the tools' own output, and both RenameInto
 * and ReplaceFrameFolder rely on it.
 */
#include "OutputFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string SystemError() {
  return std::strerror(errno);
}

// stat follows symbolic links, so a link to a folder counts as a folder, while PathExists uses
// lstat and sees even a dangling link.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length test comes first because the unsigned subtraction would wrap for a text shorter
  // than the tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Names that the tools themselves put into a folder of frames.
bool IsOwnFrameFileName(const std::string& name) {
  return (name.rfind("frame-", 0) == 0 && EndsWith(name, ".png")) || EndsWith(name, ".part");
}

bool MakeOneFolder(const std::string& path, std::string& error) {
  if (mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(path))) return true;
  if (errno == EEXIST) {
    error = "cannot use '" + path + "' as a folder: it is a file";
  } else {
    error = "cannot create folder '" + path + "': " + SystemError();
  }
  return false;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string TemporaryName(const std::string& path) {
  return path + ".part";
}

bool RenameInto(const std::string& temporary, const std::string& path, std::string& error) {
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  error = "cannot write '" + path + "': " + SystemError();
  // std::remove cannot delete a directory that still has files in it, so a folder of frames is
  // emptied by name first.
  if (IsFolder(temporary)) {
    RemoveFrameFolder(temporary);
  } else {
    std::remove(temporary.c_str());
  }
  return false;
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error) {
  const std::string temporary = TemporaryName(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = "cannot write '" + path + "': " + SystemError();
    return false;
  }
  bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
  // errno is saved here because fclose may overwrite it; a failing fclose supplies the reason only
  // if everything before it worked.
  int failure = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (!written) {
    error = "cannot write '" + path + "': " + std::strerror(failure);
    std::remove(temporary.c_str());
    return false;
  }
  return RenameInto(temporary, path, error);
}

// For "/tmp/a/b" the loop creates "/tmp" and "/tmp/a", then the last call creates the whole path;
// starting the search at index 1 skips the root slash.
bool PrepareOutputFolder(const std::string& folder, std::string& error) {
  // Every prefix ending before a slash is a parent that must exist first.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (!MakeOneFolder(folder.substr(0, slash), error)) return false;
  }
  if (!MakeOneFolder(folder, error)) return false;
  const std::string probe = JoinPath(folder, ".uianim-write-check.part");
  std::FILE* file = std::fopen(probe.c_str(), "wb");
  if (!file) {
    error = "cannot write into folder '" + folder + "': " + SystemError();
    return false;
  }
  std::fclose(file);
  std::remove(probe.c_str());
  return true;
}

bool RemoveFrameFolder(const std::string& folder) {
  DIR* directory = opendir(folder.c_str());
  if (!directory) return false;
  std::vector<std::string> names;
  bool onlyOwnFiles = true;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsOwnFrameFileName(name)) {
      names.push_back(name);
    } else {
      onlyOwnFiles = false;
    }
  }
  closedir(directory);
  // Names are only collected during the scan, so one foreign name anywhere in the listing leaves
  // the folder untouched.
  if (!onlyOwnFiles) return false;
  for (const std::string& name : names) std::remove(JoinPath(folder, name).c_str());
  return rmdir(folder.c_str()) == 0;
}

bool ReplaceFrameFolder(const std::string& temporary, const std::string& folder,
                        std::string& error) {
  // An older folder must go first, since rename does not replace a directory that has files in it.
  if (PathExists(folder) && !(IsFolder(folder) && RemoveFrameFolder(folder))) {
    error = "cannot replace '" + folder + "': it is not a folder of frames written by this tool";
    RemoveFrameFolder(temporary);
    return false;
  }
  return RenameInto(temporary, folder, error);
}

bool PathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string AbsolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
