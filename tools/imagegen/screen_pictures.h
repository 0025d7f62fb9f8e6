// Front-end screen pictures drawn from a text description: backgrounds, bevelled panels,
// labelled button areas, lamps, map lines and text in the base glyph sheet's letters.
//
// Lines (blank lines and lines starting with # are skipped; words in double quotes may hold
// blanks; colours are #rrggbb; X Y W H in pixels of the current picture):
//   picture FILE W H                 starts a picture (black) written as FILE
//   fill COLOUR [COLOUR2]            the whole picture, a vertical gradient when COLOUR2 is given
//   grain AMOUNT                     a fixed noise of +-AMOUNT over the whole picture
//   box X Y W H COLOUR               a flat rectangle
//   frame X Y W H COLOUR             a one-pixel outline
//   panel X Y W H COLOUR             a raised bevelled rectangle
//   sunken X Y W H COLOUR            a sunken bevelled rectangle
//   button X Y W H COLOUR "LABEL"    a raised panel with its label in the middle
//   grid X Y W H STEP COLOUR         grid lines every STEP pixels
//   line X0 Y0 X1 Y1 WIDTH COLOUR    a straight line
//   disc X Y R COLOUR                a filled circle around X, Y
//   text X Y SCALE COLOUR "TEXT"     text with its top-left corner at X, Y
//   ctext X Y W H SCALE COLOUR "TEXT" text in the middle of the rectangle
#pragma once
#include <string>
#include <vector>

#include "tools/fontmake/font_writer.h"
#include "tools/imagegen/jpeg_writer.h"

struct NamedPicture {
  std::string file;
  RgbPicture picture;
};

// False with "line N: ..." in error for a line it cannot read.
bool DrawScreenPictures(const std::string& description, const fontmake::Sheet& font, std::vector<NamedPicture>& out,
                        std::string& error);
