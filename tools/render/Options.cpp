/*
 * Turns the command line into a RenderOptions. ParseOptions walks the arguments once: switches go
 * to ApplySwitch, and other options take the next argument as their value through ApplyValue,
 * which calls the parser for that kind. CheckCombination runs last, because rules and gallery
 * defaults depend on what was given anywhere on the line. The first problem ends parsing with
 * false and a message, and options may by then be partly filled.
 */
#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TypeCatalogue.h"

namespace {

// The limits and defaults are written out as plain text here, as they are in the error messages
// below; a change to the constants has to be carried over by hand.
const char kUsage[] =
    "usage:\n"
    "  uianim-render (--type N | --types LIST) [--direction in|out|both] [--size WxH]\n"
    "                [--interval MS] [--input PICTURE] [--out FOLDER] [--no-frames] [--jobs N]\n"
    "  uianim-render --gallery --out FOLDER [--size WxH] [--interval MS] [--input PICTURE]\n"
    "                [--frames] [--jobs N]\n"
    "  uianim-render --list\n"
    "\n"
    "Plays effect types through the library and writes, for each type and direction, into\n"
    "FOLDER: typeNN-in.webp (animated, lossless), typeNN-in-sheet.png (contact sheet) and\n"
    "typeNN-in/frame-001.png ... (every frame). --gallery renders all 80 types both ways and\n"
    "writes FOLDER/index.html.\n"
    "\n"
    "  --type N, --types LIST  types 1 to 80; LIST like 1-10,24,30 or all\n"
    "  --direction             in (default), out or both\n"
    "  --size WxH              picture size, 1 to 4096 a side (default 320x200, gallery\n"
    "                          240x160; an input picture is scaled to it)\n"
    "  --interval MS           milliseconds per frame, 1 to 60000 (default 30)\n"
    "  --input PICTURE         a PNG or JPEG file instead of the built-in picture\n"
    "  --out FOLDER            where to write (default: the current folder); created if needed\n"
    "  --no-frames, --frames   leave out, or add, the PNG frames\n"
    "  --jobs N                animations rendered at once (default: one per processor)\n"
    "  --list                  print the types, their classes, English and catalogue names\n"
    "\n"
    "exit codes: 2 bad command line, 3 unreadable picture, 4 cannot write, 5 type refused by\n"
    "the library or animation failed, 130 interrupted\n";

// Accepts plain decimal digits only, so signs, spaces and an empty text fail. Nine digits at most
// means 999999999 at the highest, which fits a 32-bit unsigned long, so strtoul cannot overflow.
// Leading zeros are fine: "007" is 7. On failure value is left alone.
bool ParseNumber(const std::string& text, unsigned long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

bool ParseType(const std::string& text, unsigned& type, std::string& error) {
  unsigned long value = 0;
  if (!ParseNumber(text, value) || value < kFirstType || value > kLastType) {
    error = "unknown type '" + text + "' (types are 1 to 80)";
    return false;
  }
  type = static_cast<unsigned>(value);
  return true;
}

// Drops repeats and keeps the order of first mention: "3,1-4" gives 3, 1, 2, 4. No type is
// therefore listed twice.
void AddType(std::vector<unsigned>& types, unsigned type) {
  if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
}

// One item of a list: a type or a range of types, "first-last" with first <= last.
bool ParseTypeItem(const std::string& item, std::vector<unsigned>& types, std::string& error) {
  // Splits at the first dash only. "-5" leaves an empty first part and "1-5-9" leaves "5-9" as the
  // last, and ParseType refuses both.
  const size_t dash = item.find('-');
  if (dash == std::string::npos) {
    unsigned type = 0;
    if (!ParseType(item, type, error)) return false;
    AddType(types, type);
    return true;
  }
  unsigned first = 0, last = 0;
  if (!ParseType(item.substr(0, dash), first, error) ||
      !ParseType(item.substr(dash + 1), last, error)) {
    // At this point error holds ParseType's message about the bad end of the range, which is put
    // in brackets after the range itself.
    error = "unknown type range '" + item + "' (" + error + ")";
    return false;
  }
  if (first > last) {
    error = "unknown type range '" + item + "' (the first type must not exceed the last)";
    return false;
  }
  for (unsigned type = first; type <= last; ++type) AddType(types, type);
  return true;
}

bool ParseTypeList(const std::string& list, std::vector<unsigned>& types, std::string& error) {
  // Recognised only as the whole list; in "all,3" the word is parsed as a type and refused.
  if (list == "all") return ParseTypeItem("1-80", types, error);
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    // For the last item comma is npos, and passing npos as the length takes the rest of the text.
    // In "1-3,7" the items are "1-3" and then "7". A doubled or trailing comma yields an empty
    // item, which is refused.
    const std::string item = list.substr(start, comma == std::string::npos ? comma : comma - start);
    if (!ParseTypeItem(item, types, error)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool ParseSize(const std::string& text, RenderOptions& options, std::string& error) {
  // Splits at the first x, so in "320x200x2" the height would be "200x2", which ParseNumber
  // rejects.
  const size_t x = text.find_first_of("xX");
  unsigned long width = 0, height = 0;
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), width) ||
      !ParseNumber(text.substr(x + 1), height) || width < 1 || height < 1 ||
      width > static_cast<unsigned long>(kLargestSide) ||
      height > static_cast<unsigned long>(kLargestSide)) {
    error = "impossible size '" + text + "' (WxH, 1 to 4096 pixels a side)";
    return false;
  }
  options.width = static_cast<int>(width);
  options.height = static_cast<int>(height);
  // Lets CheckCombination tell a size the user chose from the default, which the gallery replaces.
  options.sizeGiven = true;
  return true;
}

bool ParseInterval(const std::string& text, unsigned& intervalMs, std::string& error) {
  unsigned long value = 0;
  if (!ParseNumber(text, value) || value < 1 || value > kLongestIntervalMs) {
    error = "impossible interval '" + text + "' (1 to 60000 milliseconds)";
    return false;
  }
  intervalMs = static_cast<unsigned>(value);
  return true;
}

bool ParseDirection(const std::string& text, RenderOptions& options, std::string& error) {
  if (text != "in" && text != "out" && text != "both") {
    error = "direction must be in, out or both, not '" + text + "'";
    return false;
  }
  // Each side is switched off only by the opposite word, so "both" leaves the two of them on.
  options.renderIn = text != "out";
  options.renderOut = text != "in";
  return true;
}

bool ParseJobs(const std::string& text, int& jobs, std::string& error) {
  unsigned long value = 0;
  if (!ParseNumber(text, value) || value < 1 || value > 256) {
    error = "impossible job count '" + text + "' (1 to 256)";
    return false;
  }
  jobs = static_cast<int>(value);
  return true;
}

// Lists the flags that take no value. A new switch must be added here as well as in ApplySwitch;
// otherwise ParseOptions would take the argument after it as its value.
bool IsSwitch(const std::string& flag) {
  return flag == "--gallery" || flag == "--list" || flag == "--help" || flag == "-h" ||
         flag == "--frames" || flag == "--no-frames";
}

void ApplySwitch(const std::string& flag, RenderOptions& options, bool& framesGiven) {
  if (flag == "--gallery") options.gallery = true;
  if (flag == "--list") options.list = true;
  if (flag == "--help" || flag == "-h") options.help = true;
  if (flag == "--frames" || flag == "--no-frames") {
    // The later of --frames and --no-frames wins. framesGiven records that the user chose, which
    // keeps the gallery from turning frames off.
    options.frames = flag == "--frames";
    framesGiven = true;
  }
}

bool ApplyValue(const std::string& flag, const std::string& value, RenderOptions& options,
                bool& outGiven, std::string& error) {
  // Adds to the types already present, so several --type options build up one list.
  if (flag == "--type" || flag == "--types") return ParseTypeList(value, options.types, error);
  if (flag == "--direction") return ParseDirection(value, options, error);
  if (flag == "--size") return ParseSize(value, options, error);
  if (flag == "--interval") return ParseInterval(value, options.intervalMs, error);
  if (flag == "--jobs") return ParseJobs(value, options.jobs, error);
  if (flag == "--input") {
    options.input = value;
  } else if (flag == "--out") {
    options.out = value;
    outGiven = true;
  } else {
    error = "unknown option '" + flag + "'";
    return false;
  }
  // Only --input and --out get this far; the parsers above return directly and reject an empty
  // value themselves.
  if (value.empty()) {
    error = "empty value after " + flag;
    return false;
  }
  return true;
}

bool CheckCombination(RenderOptions& options, bool outGiven, bool framesGiven, std::string& error) {
  // Help and the type list need no types or folder, so no further rule applies to them.
  if (options.help || options.list) return true;
  if (options.gallery) {
    if (!outGiven) {
      error = "--gallery needs --out FOLDER";
      return false;
    }
    // Has to be tested before the loop below fills the list, while any content can only have come
    // from --type or --types.
    if (!options.types.empty()) {
      error = "--gallery renders every type; leave out --type";
      return false;
    }
    if (!options.sizeGiven) {
      options.width = 240;
      options.height = 160;
    }
    if (!framesGiven) options.frames = false;
    for (unsigned type = kFirstType; type <= kLastType; ++type) options.types.push_back(type);
    // Overrides any --direction given, since the gallery shows both sides of each type.
    options.renderIn = options.renderOut = true;
    return true;
  }
  if (options.types.empty()) {
    error = "say which types to render with --type N or --types LIST";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  bool outGiven = false, framesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (IsSwitch(flag)) {
      ApplySwitch(flag, options, framesGiven);
      continue;
    }
    // By now -h has been handled as a switch, so everything else must begin with two dashes.
    if (flag.rfind("--", 0) != 0) {
      error = "unexpected argument '" + flag + "'";
      return false;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + flag;
      return false;
    }
    // Moves past the value as well. It is taken as it stands, even if it begins with dashes:
    // "--out --list" names a folder "--list".
    if (!ApplyValue(flag, argv[++i], options, outGiven, error)) return false;
  }
  return CheckCombination(options, outGiven, framesGiven, error);
}

const char* UsageText() {
  return kUsage;
}
