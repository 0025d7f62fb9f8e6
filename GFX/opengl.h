// The OpenGL back end as the core sees it.
#pragma once

// Unloads the OpenGL library when one was loaded.
void GFX_unloadOpenGL();
