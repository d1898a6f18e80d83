// The renderer's command line.
#ifndef UIANIM_TOOLS_OPTIONS_H
#define UIANIM_TOOLS_OPTIONS_H

#include <string>
#include <vector>

// Exit codes, one per kind of failure, so that scripts can tell them apart.
constexpr int kExitBadCommandLine = 2;  // unknown option or type, impossible size or interval
constexpr int kExitBadPicture = 3;      // the input picture cannot be read
constexpr int kExitCannotWrite = 4;     // an output cannot be written
constexpr int kExitRefused = 5;         // the library refused a type, or an animation failed
constexpr int kExitInterrupted = 130;

// Each side of a picture: 1 to this many pixels.
constexpr int kLargestSide = 4096;
constexpr unsigned kLongestIntervalMs = 60000;

struct RenderOptions {
  std::vector<unsigned> types;
  bool renderIn = true;
  bool renderOut = false;
  int width = 320;
  int height = 200;
  bool sizeGiven = false;
  unsigned intervalMs = 30;
  std::string input;
  std::string out = ".";
  bool gallery = false;
  bool list = false;
  bool help = false;
  bool frames = true;  // the gallery writes no PNG frames unless --frames is given
  int jobs = 0;        // 0: one per processor
};

// Fills options from argv; false with a message for anything unknown or out of range.
bool ParseOptions(int argc, char** argv, RenderOptions& options, std::string& error);
const char* UsageText();

#endif
