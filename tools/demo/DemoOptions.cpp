/*
 * Turns the demo's command line into a DemoOptions. ParseDemoOptions walks the arguments once,
 * handles the flags without a value itself and passes the others, with the argument after them, to
 * Apply. Apply checks the value through ParseInteger or ParsePair and stores it only when it is in
 * range, so a field keeps its default until a valid value replaces it. The first bad argument ends
 * the parse with one message in error, and a flag given twice keeps its last value.
 */
#include "DemoOptions.h"

#include <cerrno>
#include <cstdlib>

#include "TypeNames.h"

// The ranges and defaults here are typed by hand, as are those in Apply's messages: a change to
// kMaxSide, kMaxPanels or a default in DemoOptions must be repeated in these texts.
const char kDemoUsage[] =
    "usage: uianim-demo [--type N] [--size WxH] [--interval MS] [--panels N] [--at X,Y] [--once]\n"
    "                   [--hold FRAME --held-frame FILE.pam [--release FILE]]\n"
    "  --type N         effect type, 1 to 80 (default 30); Left and Right change it\n"
    "  --size WxH       the panel's size, 1 to 2048 each (default 320x200); smaller where the\n"
    "                   panels would not fit the monitor's work area even in rows\n"
    "  --interval MS    milliseconds per frame, 1 to 10000 (default 30)\n"
    "  --panels N       1 to 4 panels at once, panel i at i times the interval\n"
    "  --at X,Y         the window's top-left corner on the screen, moved as little as keeps\n"
    "                   the window inside the monitor's work area (default: centred)\n"
    "  --once           play in and out once, print the checksums of the last frame shown\n"
    "                   and of the picture, and exit\n"
    "  --hold FRAME     hold the FRAME-th distinct frame of the first panel coming in: write it\n"
    "                   (straight alpha, top row first) to --held-frame FILE.pam, the other\n"
    "                   panels' frames to FILE-2.pam and on, and keep them on the screen until\n"
    "                   the --release file exists (at most a minute)\n"
    "Keys: Left/Right type, Space replay, Escape quit.\n";

namespace {

// Accepts a whole decimal number only: strtol stops at the first character it cannot use, so "12x"
// leaves end on the x and fails. Empty text is refused first, because strtol would give 0 with end
// on the terminator. value may be overwritten even when the answer is false.
bool ParseInteger(const std::string& text, long low, long high, long& value) {
  if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// "AxB" or "A,B" into two integers within [low, high].
bool ParsePair(const std::string& text, char separator, long low, long high, long& a, long& b) {
  // Splits at the first separator: "320x200" gives 320 and 200, while "320x200x1" leaves "200x1"
  // for the second number and fails.
  const size_t at = text.find(separator);
  return at != std::string::npos && ParseInteger(text.substr(0, at), low, high, a) &&
         ParseInteger(text.substr(at + 1), low, high, b);
}

bool Apply(const std::string& flag, const std::string& value, DemoOptions& options,
           std::string& error) {
  long a = 0, b = 0;
  if (flag == "--type") {
    if (!ParseInteger(value, kFirstType, kLastType, a)) {
      error = "type '" + value + "' is not a type: give 1 to 80";
      return false;
    }
    options.type = static_cast<unsigned>(a);
  } else if (flag == "--size") {
    if (!ParsePair(value, 'x', 1, kMaxSide, a, b)) {
      error = "size '" + value + "' is not a size: give WxH, each 1 to 2048";
      return false;
    }
    options.width = static_cast<int>(a);
    options.height = static_cast<int>(b);
  } else if (flag == "--interval") {
    if (!ParseInteger(value, 1, 10000, a)) {
      error = "interval '" + value + "' is not 1 to 10000 milliseconds";
      return false;
    }
    options.intervalMs = static_cast<unsigned>(a);
  } else if (flag == "--panels") {
    if (!ParseInteger(value, 1, kMaxPanels, a)) {
      error = "panels '" + value + "': give 1 to 4";
      return false;
    }
    options.panels = static_cast<int>(a);
  } else if (flag == "--at") {
    if (!ParsePair(value, ',', -32768, 32767, a, b)) {
      error = "position '" + value + "' is not X,Y";
      return false;
    }
    // Records that a position was given, since 0,0 is a valid corner and cannot double as "not
    // given".
    options.placed = true;
    options.left = static_cast<int>(a);
    options.top = static_cast<int>(b);
  } else if (flag == "--hold") {
    if (!ParseInteger(value, 1, 100000, a)) {
      error = "hold '" + value + "' is not a frame number";
      return false;
    }
    options.hold = static_cast<int>(a);
  } else if (flag == "--held-frame") {
    options.heldFrame = value;
  } else if (flag == "--release") {
    options.releaseFile = value;
  } else {
    error = "unknown option " + flag;
    return false;
  }
  return true;
}

}  // namespace

bool ParseDemoOptions(int argc, char** argv, DemoOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--once") {
      options.once = true;
    } else if (flag == "--help" || flag == "-h") {
      // Parsing goes on after the help flag, so a bad argument later in the line still gives an
      // error.
      options.help = true;
    } else if (i + 1 >= argc) {
      // Only the last argument gets here, where no value can follow it.
      error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unknown option " + flag;
      return false;
    } else if (!Apply(flag, argv[++i], options, error)) {
      return false;
    }
  }
  // Checked after the loop so that the two flags may come in either order. Apply refuses 0, so
  // hold above 0 means the flag was given.
  if (options.hold > 0 && options.heldFrame.empty()) {
    error = "--hold needs --held-frame FILE";
    return false;
  }
  return true;
}
