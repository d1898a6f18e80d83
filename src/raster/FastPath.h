// One switch for every fast path of the library (SIMD, blocking, tables). The plain paths are
// the reference; a fast path must give the same bytes. Tests turn the fast paths off to
// compare. The default is on unless the build sets UIANIM_PLAIN_PATHS.
#ifndef UIANIM_RASTER_FASTPATH_H
#define UIANIM_RASTER_FASTPATH_H

bool FastPathsEnabled();
void SetFastPathsEnabled(bool enabled);

// Turns the fast paths off (or on) for the lifetime of the object.
class ScopedFastPaths {
 public:
  explicit ScopedFastPaths(bool enabled) : previous(FastPathsEnabled()) {
    SetFastPathsEnabled(enabled);
  }
  ~ScopedFastPaths() { SetFastPathsEnabled(previous); }
  ScopedFastPaths(const ScopedFastPaths&) = delete;
  ScopedFastPaths& operator=(const ScopedFastPaths&) = delete;

 private:
  bool previous;
};

#endif  // UIANIM_RASTER_FASTPATH_H
