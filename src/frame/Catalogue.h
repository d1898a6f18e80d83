#ifndef UIANIM_FRAME_CATALOGUE_H
#define UIANIM_FRAME_CATALOGUE_H

constexpr int kCatalogueEntries = 80;
constexpr int kCatalogueBytes = 768;

// The start of the read-only catalogue block handed to hosts.
const char* CatalogueBlock();

#endif  // UIANIM_FRAME_CATALOGUE_H
