// The program's own gl and glu entry points: each passes its arguments to its table entry, so
// code calls OpenGL without knowing which library is loaded. glDrawBuffer is the library's own
// (GFX/ogl_context.cpp).
#include "GFX/ogl_entries.h"

#include "GFX/opengl.h"

extern "C" {

#define GFX_OGL_FORWARD(result, name, parameters, arguments) \
  result name parameters { return GFX_oglTable.name arguments; }
#define GFX_OGL_SKIP(result, name, parameters, arguments)
GFX_OGL_GL_COMMANDS(GFX_OGL_FORWARD, GFX_OGL_SKIP)
GFX_OGL_GLU_COMMANDS(GFX_OGL_FORWARD)

void glWindowPos4fMESA(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { GFX_oglTable.glWindowPos4fMESA(x, y, z, w); }
void glResizeBuffersMESA() { GFX_oglTable.glResizeBuffersMESA(); }

// The window position in every form: components as floats, z 0 and w 1 where not given.
#define GFX_OGL_WINDOW_POS(suffix, type)                                                                    \
  void glWindowPos2##suffix##MESA(type x, type y) { glWindowPos4fMESA(GLfloat(x), GLfloat(y), 0, 1); }     \
  void glWindowPos3##suffix##MESA(type x, type y, type z) {                                                 \
    glWindowPos4fMESA(GLfloat(x), GLfloat(y), GLfloat(z), 1);                                               \
  }                                                                                                         \
  void glWindowPos2##suffix##vMESA(const type* v) { glWindowPos4fMESA(GLfloat(v[0]), GLfloat(v[1]), 0, 1); } \
  void glWindowPos3##suffix##vMESA(const type* v) {                                                         \
    glWindowPos4fMESA(GLfloat(v[0]), GLfloat(v[1]), GLfloat(v[2]), 1);                                      \
  }                                                                                                         \
  void glWindowPos4##suffix##vMESA(const type* v) {                                                         \
    glWindowPos4fMESA(GLfloat(v[0]), GLfloat(v[1]), GLfloat(v[2]), GLfloat(v[3]));                          \
  }
GFX_OGL_WINDOW_POS(i, GLint)
GFX_OGL_WINDOW_POS(s, GLshort)
GFX_OGL_WINDOW_POS(f, GLfloat)
GFX_OGL_WINDOW_POS(d, GLdouble)
void glWindowPos4iMESA(GLint x, GLint y, GLint z, GLint w) {
  glWindowPos4fMESA(GLfloat(x), GLfloat(y), GLfloat(z), GLfloat(w));
}
void glWindowPos4sMESA(GLshort x, GLshort y, GLshort z, GLshort w) {
  glWindowPos4fMESA(GLfloat(x), GLfloat(y), GLfloat(z), GLfloat(w));
}
void glWindowPos4dMESA(GLdouble x, GLdouble y, GLdouble z, GLdouble w) {
  glWindowPos4fMESA(GLfloat(x), GLfloat(y), GLfloat(z), GLfloat(w));
}

}  // extern "C"
