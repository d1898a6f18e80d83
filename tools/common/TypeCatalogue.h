// What a host can tell its users about the 80 effect types: the library's catalogue names
// (handed out as GBK, decoded here to UTF-8) and the effect class that draws each type.
//
// From type 64 on, the catalogue entry at a position names the effect of the next type
// number: the library hands the catalogue out that way, and the tools show both entries.
#ifndef UIANIM_TOOLS_TYPECATALOGUE_H
#define UIANIM_TOOLS_TYPECATALOGUE_H

#include <string>
#include <vector>

#include "TypeNames.h"

// The class that draws a type (1 to 80); an empty string for any other number.
const char* EffectClassName(unsigned type);

class TypeCatalogue {
 public:
  // Reads the library's catalogue once; names that cannot be decoded are shown as their bytes.
  TypeCatalogue();

  // The UTF-8 text of the catalogue entry at a position (1 to 80); empty outside that range.
  const std::string& EntryAt(unsigned position) const;
  // The entry that describes what the type draws (see DescribingEntry); empty when none does.
  const std::string& DescriptionOf(unsigned type) const;

 private:
  std::vector<std::string> entries;  // entries[0] is position 1
  std::string none;
};

#endif
