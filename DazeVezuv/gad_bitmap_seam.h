// The process-wide cache of gadget pictures.
// Loading pictures is not built yet: the cache is always empty.
#pragma once

class GadBitmap {
 public:
  // Unloads every cached picture; called when the graphics are switched off.
  static void ReleaseCache();
  // How often the cache was released (for tests of the graphics switch).
  static int ReleaseCount();
};
