// Output files that appear whole or not at all: everything is written under a temporary name
// ending in ".part" and renamed into place only when complete.
#ifndef UIANIM_TOOLS_OUTPUTFILES_H
#define UIANIM_TOOLS_OUTPUTFILES_H

#include <string>

std::string JoinPath(const std::string& folder, const std::string& name);
// The temporary name under which a file or folder is written before its rename.
std::string TemporaryName(const std::string& path);
// Renames a finished temporary file or folder onto its final name; on failure the temporary is
// removed and error says why.
bool RenameInto(const std::string& temporary, const std::string& path, std::string& error);
// Writes bytes under a temporary name, then renames; nothing is left behind on failure.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error);

// Creates the folder and its missing parents, then proves that a file can be created in it.
bool PrepareOutputFolder(const std::string& folder, std::string& error);
// Removes a folder of frames written by the tools: its frame-NNN.png files and leftover
// temporaries. A folder holding anything else is left as it is and false is returned.
bool RemoveFrameFolder(const std::string& folder);
// Puts a complete folder of frames in place, replacing an earlier folder of frames of that
// name; on failure the new folder is removed.
bool ReplaceFrameFolder(const std::string& temporary, const std::string& folder,
                        std::string& error);

bool PathExists(const std::string& path);
// The absolute form of an existing path (symbolic links resolved); the path as given on failure.
std::string AbsolutePath(const std::string& path);

#endif
