/*
 * Answers two questions about an effect type from fixed data: its English name, and the catalogue
 * position whose text describes it. The names sit in a table indexed by type - 1, while the
 * position is computed from the type and two limits, kFirstShiftedType and kLastDescribedType. The
 * two answers are independent, so a type can have an English name and no catalogue entry, as types
 * 77 to 80 do. The table is sized by kLastType: raising that constant without adding strings still
 * compiles, but leaves null pointers at the end.
 */
#include "TypeNames.h"

namespace {

// Indexed by type - 1. Entries 1 to 63 translate the catalogue entry at the same position;
// from 64 on they name the effect the type draws (see TypeNames.h).
const char* const kEnglishNames[kLastType] = {
    "flip to the left",                     // 1
    "flip to the right",                    // 2
    "flip downward",                        // 3
    "flip upward",                          // 4
    "mosaic",                               // 5
    "slide to the left",                    // 6
    "slide to the right",                   // 7
    "slide upward",                         // 8
    "slide downward",                       // 9
    "horizontal band slide",                // 10
    "vertical band slide",                  // 11
    "horizontal blinds",                    // 12
    "vertical blinds",                      // 13
    "horizontal blinds of unequal height",  // 14
    "vertical blinds of unequal width",     // 15
    "wipe to the left",                     // 16
    "wipe to the right",                    // 17
    "wipe upward",                          // 18
    "wipe downward",                        // 19
    "inertial slide to the left",           // 20
    "inertial slide to the right",          // 21
    "inertial slide upward",                // 22
    "inertial slide downward",              // 23
    "fade out / fade in",                   // 24
    "enlarge",                              // 25
    "shrink",                               // 26
    "swing out / swing in",                 // 27
    "funnel",                               // 28
    "noise",                                // 29
    "cube, left",                           // 30
    "cube, right",                          // 31
    "cube, up",                             // 32
    "cube, down",                           // 33
    "gradual wipe to the left",             // 34
    "gradual wipe to the right",            // 35
    "gradual wipe upward",                  // 36
    "gradual wipe downward",                // 37
    "push to the left",                     // 38
    "push to the right",                    // 39
    "push upward",                          // 40
    "push downward",                        // 41
    "dissolve",                             // 42
    "curtain",                              // 43
    "triangular prism, right",              // 44
    "triangular prism, left",               // 45
    "triangular prism, up",                 // 46
    "triangular prism, down",               // 47
    "inside cube, left",                    // 48
    "inside cube, right",                   // 49
    "inside cube, up",                      // 50
    "inside cube, down",                    // 51
    "spatial move left",                    // 52
    "spatial move right",                   // 53
    "spatial move up",                      // 54
    "spatial move down",                    // 55
    "flip in blocks",                       // 56
    "spatial rotation to the left",         // 57
    "spatial rotation to the right",        // 58
    "spatial rotation upward",              // 59
    "spatial rotation downward",            // 60
    "door open / close",                    // 61
    "whirlpool",                            // 62
    "scatter",                              // 63
    "damped slide, lower left corner",      // 64
    "damped slide, lower right corner",     // 65
    "damped slide, upper left corner",      // 66
    "damped slide, upper right corner",     // 67
    "damped slide to the left",             // 68
    "damped slide to the right",            // 69
    "damped slide upward",                  // 70
    "damped slide downward",                // 71
    "blurred fade in / out",                // 72
    "water ripple",                         // 73
    "zoom blur",                            // 74
    "vertical fold",                        // 75
    "horizontal fold",                      // 76
    "stacking strips, to the left",         // 77
    "stacking strips, to the right",        // 78
    "stacking strips, upward",              // 79
    "stacking strips, downward",            // 80
};

// The entries from 64 on that describe a type: entry 65 to 77 for types 64 to 76.
constexpr unsigned kLastDescribedType = 76;

}  // namespace

// The range check must come before the subtraction, because type is unsigned and 0 - 1 would wrap
// to a huge index. Type 1 reads element 0, "flip to the left", and type 80 reads element 79; 0 and
// 81 give "". The result points to a string literal, so callers may keep the pointer and must not
// free it.
const char* EnglishName(unsigned type) {
  return type >= kFirstType && type <= kLastType ? kEnglishNames[type - 1] : "";
}

// Type 63 gives 63, type 64 gives 65, type 76 gives 77, and types 0 and 77 give 0. Entry 64 is
// therefore never returned. Callers rely on 0 being no valid position:
// TypeCatalogue::DescriptionOf gets an empty string for it, and Demo::UpdateNames reports that no
// entry names the type.
unsigned DescribingEntry(unsigned type) {
  if (type < kFirstType || type > kLastDescribedType) return 0;
  return type >= kFirstShiftedType ? type + 1 : type;
}
