#include "GFX/opengl.h"

// The OpenGL back end is not built yet; there is never a library to unload.
void GFX_unloadOpenGL() {}
