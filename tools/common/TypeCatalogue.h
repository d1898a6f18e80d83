// What a host can tell its users about the 80 effect types: the library's catalogue names
// (handed out as GBK, decoded here to UTF-8) and the effect class that draws each type.
//
// From type 64 on, the catalogue entry at a position names the effect of the next type
// number: the library hands the catalogue out that way, and the tools show both entries.
#ifndef UIANIM_TOOLS_TYPECATALOGUE_H
#define UIANIM_TOOLS_TYPECATALOGUE_H

#include <string>
#include <vector>

constexpr unsigned kFirstType = 1;
constexpr unsigned kLastType = 80;
// The first type whose catalogue entry at its own position names another effect.
constexpr unsigned kFirstShiftedType = 64;

// The class that draws a type (1 to 80); an empty string for any other number.
const char* EffectClassName(unsigned type);

class TypeCatalogue {
 public:
  // Reads the library's catalogue once; names that cannot be decoded are shown as their bytes.
  TypeCatalogue();

  // The UTF-8 text of the catalogue entry at a position (1 to 80); empty outside that range.
  const std::string& EntryAt(unsigned position) const;
  // The entry that describes what the type draws: the entry at the same position before type
  // 64, the entry at the next position from 64 on (empty when there is none).
  const std::string& DescriptionOf(unsigned type) const;

 private:
  std::vector<std::string> entries;  // entries[0] is position 1
  std::string none;
};

#endif
