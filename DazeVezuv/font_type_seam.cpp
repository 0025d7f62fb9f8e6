#include "DazeVezuv/font_type_seam.h"

// Not built yet: no font file is read, the handle stays empty.
FontType FontType::FontTypeByName(const char*) { return FontType(); }
