// uianim-viewer: a live window that hosts the library as an application would and plays the
// effects on its own picture. Run with --help for the options and keys.
#include "Viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TypeCatalogue.h"

namespace {

const char kUsage[] =
    "usage: uianim-viewer [--type N] [--direction in|out] [--interval MS] [--size WxH]\n"
    "                     [--panels] [--test-seconds S [--screenshot FILE.bmp]\n"
    "                     [--test-keys KEY,KEY...]]\n"
    "\n"
    "keys: left/right or digits + Enter pick the type; d, up, down the direction;\n"
    "      + and - the interval; m the panels mode (four animations, intervals x1 x2 x3 x4);\n"
    "      space replays; q or Escape quits.\n"
    "--test-seconds plays for that long, saves the window to --screenshot and quits;\n"
    "--test-keys presses the keys (SDL key names: Right, D, M, =, -, ...) one at a time.\n";

// Accepts digits only, so signs and spaces that strtoul would take are refused. Nine digits at
// most keep the number below 2^32, so strtoul can't overflow. A number out of range is still
// written to value, so use value only after true.
bool ParseWhole(const std::string& text, unsigned long lowest, unsigned long highest,
                unsigned long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return value >= lowest && value <= highest;
}

// For "640x480" x is 3, and the parts are "640" and "480". In "64x48x2" the second part is "48x2",
// which fails the digits test. The settings change only when both parts are valid.
bool ParseSize(const std::string& text, ViewerSettings& settings) {
  const size_t x = text.find_first_of("xX");
  unsigned long width = 0, height = 0;
  if (x == std::string::npos || !ParseWhole(text.substr(0, x), 64, 2048, width) ||
      !ParseWhole(text.substr(x + 1), 48, 2048, height))
    return false;
  settings.width = static_cast<int>(width);
  settings.height = static_cast<int>(height);
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  // The end checks refuse text without a number and trailing characters, as in "5s". The range
  // test also refuses infinity and NaN, for which every comparison is false.
  return end != text.c_str() && *end == '\0' && seconds > 0 && seconds <= 3600;
}

bool ParseKeys(const std::string& list, std::vector<SDL_Keycode>& keys, std::string& error) {
  size_t start = 0;
  // With "D,M" the size is 3: the first pass reads "D" and sets start to 2, the second finds no
  // comma, reads "M" and sets start to 4, which ends the loop. The <= makes an empty list or a
  // trailing comma yield an empty name, which SDL reports as unknown.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
      error = "unknown key '" + name + "'";
      return false;
    }
    keys.push_back(key);
    start = comma + 1;
  }
  return true;
}

// Applies one option that takes a value. A repeated option overrides the earlier one, except
// --test-keys, which appends to the keys already read.
bool ApplyOption(const std::string& flag, const std::string& value, ViewerSettings& settings,
                 std::string& error) {
  unsigned long number = 0;
  if (flag == "--type") {
    // The limits come from the catalogue's constants but the message spells them out, so change
    // both together.
    if (!ParseWhole(value, kFirstType, kLastType, number)) {
      error = "unknown type '" + value + "' (types are 1 to 80)";
      return false;
    }
    settings.type = static_cast<unsigned>(number);
  } else if (flag == "--direction") {
    if (value != "in" && value != "out") {
      error = "direction must be in or out, not '" + value + "'";
      return false;
    }
    settings.show = value == "in";
  } else if (flag == "--interval") {
    if (!ParseWhole(value, 1, 10000, number)) {
      error = "impossible interval '" + value + "' (1 to 10000 milliseconds)";
      return false;
    }
    settings.intervalMs = static_cast<unsigned>(number);
  } else if (flag == "--size") {
    if (!ParseSize(value, settings)) {
      error = "impossible size '" + value + "' (WxH, 64x48 to 2048x2048)";
      return false;
    }
  } else if (flag == "--test-seconds") {
    if (!ParseSeconds(value, settings.testSeconds)) {
      error = "impossible test time '" + value + "' (seconds, more than 0, at most 3600)";
      return false;
    }
  } else if (flag == "--test-keys") {
    return ParseKeys(value, settings.testKeys, error);
  } else if (flag == "--screenshot") {
    settings.screenshot = value;
  } else {
    error = "unknown option '" + flag + "'";
    return false;
  }
  return true;
}

// Options without a value are matched first; any other flag takes the next argument as its value,
// even one that starts with a dash. Help doesn't stop the loop, so a bad option after --help is
// still an error.
bool ParseArguments(int argc, char** argv, ViewerSettings& settings, bool& help,
                    std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      help = true;
    } else if (flag == "--panels") {
      settings.panels = true;
    } else if (i + 1 >= argc) {
      error = "missing value after " + flag;
      return false;
    } else if (!ApplyOption(flag, argv[++i], settings, error)) {
      return false;
    }
  }
  // Checked after the loop so that --screenshot and --test-keys may come before --test-seconds on
  // the command line.
  if ((!settings.screenshot.empty() || !settings.testKeys.empty()) && settings.testSeconds <= 0) {
    error = "--screenshot and --test-keys belong to the test mode: give --test-seconds too";
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for bad arguments, with the usage on stderr, and 0 for help, with the usage on stdout;
// otherwise the code comes from Run. Keep this exact signature: on some platforms SDL.h renames
// main and calls it from its own entry point.
int main(int argc, char** argv) {
  ViewerSettings settings;
  bool help = false;
  std::string error;
  if (!ParseArguments(argc, argv, settings, help, error)) {
    std::fprintf(stderr, "%s\nuianim-viewer: %s\n", kUsage, error.c_str());
    return 2;
  }
  if (help) {
    std::printf("%s", kUsage);
    return 0;
  }
  Viewer viewer(settings);
  return viewer.Run();
}
