// The OpenGL and GLU value types, declared here (no OpenGL headers are used).
#pragma once

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLbyte = signed char;
using GLshort = short;
using GLubyte = unsigned char;
using GLushort = unsigned short;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLvoid = void;

struct GLUquadric;
struct GLUtesselator;
struct GLUnurbs;
using GLUfuncptr = void (*)();

// The OpenGL values the library itself uses.
constexpr GLenum GL_FRONT_LEFT = 0x400, GL_FRONT_RIGHT = 0x401, GL_BACK_LEFT = 0x402, GL_BACK_RIGHT = 0x403,
                 GL_FRONT = 0x404, GL_BACK = 0x405, GL_LEFT = 0x406, GL_RIGHT = 0x407;
constexpr GLenum GL_PROJECTION = 0x1701, GL_MODELVIEW = 0x1700;
constexpr GLbitfield GL_TRANSFORM_BIT = 0x1000, GL_VIEWPORT_BIT = 0x800;
