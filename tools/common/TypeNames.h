// The effect types as a host developer reads them: an English name for each of the 80 types,
// describing what the type draws, and which entry of the library's catalogue describes it.
//
// The catalogue's GBK names line up with the type numbers up to type 63; from type 64 on, the
// entry at a position names the effect of the previous type number (entry 65 names the damped
// slide that type 64 draws), entry 64 names no effect and the four stack types have no entry.
// The English names follow what each type draws, not the entry at its position.
//
// Directions are those of a picture whose row 0 is the bottom row, as in a bottom-up Windows
// DIB: "upward" is toward the last row, "to the left" toward column 0.
//
// No library code: usable by any host tool, including the Windows demo.
#ifndef UIANIM_TOOLS_TYPENAMES_H
#define UIANIM_TOOLS_TYPENAMES_H

constexpr unsigned kFirstType = 1;
constexpr unsigned kLastType = 80;
// The first type whose catalogue entry at its own position names another effect.
constexpr unsigned kFirstShiftedType = 64;

// The English name of a type (1 to 80); an empty string for any other number.
const char* EnglishName(unsigned type);

// The position (1 to 80) of the catalogue entry that describes what the type draws: the
// type's own position before type 64, the next position from 64 on; 0 when no entry does
// (types 77 to 80, whose next entries are empty or past the end, and any number outside 1 to
// 80).
unsigned DescribingEntry(unsigned type);

#endif
