// The program's own gl and glu entry points (one for each entry of the function table), and
// the window position in every form. Code that draws with OpenGL includes this.
#pragma once

#include "GFX/ogl_functions.h"

extern "C" {
#define GFX_OGL_DECLARE(result, name, parameters, arguments) result name parameters;
GFX_OGL_GL_COMMANDS(GFX_OGL_DECLARE, GFX_OGL_DECLARE)
GFX_OGL_GLU_COMMANDS(GFX_OGL_DECLARE)
#undef GFX_OGL_DECLARE

void glWindowPos4fMESA(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void glResizeBuffersMESA();
#define GFX_OGL_DECLARE_WINDOW_POS(suffix, type)                                          \
  void glWindowPos2##suffix##MESA(type x, type y);                                        \
  void glWindowPos3##suffix##MESA(type x, type y, type z);                                \
  void glWindowPos2##suffix##vMESA(const type* v);                                        \
  void glWindowPos3##suffix##vMESA(const type* v);                                        \
  void glWindowPos4##suffix##vMESA(const type* v);
GFX_OGL_DECLARE_WINDOW_POS(i, GLint)
GFX_OGL_DECLARE_WINDOW_POS(s, GLshort)
GFX_OGL_DECLARE_WINDOW_POS(f, GLfloat)
GFX_OGL_DECLARE_WINDOW_POS(d, GLdouble)
#undef GFX_OGL_DECLARE_WINDOW_POS
void glWindowPos4iMESA(GLint x, GLint y, GLint z, GLint w);
void glWindowPos4sMESA(GLshort x, GLshort y, GLshort z, GLshort w);
void glWindowPos4dMESA(GLdouble x, GLdouble y, GLdouble z, GLdouble w);
}
