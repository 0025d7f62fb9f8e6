// The front end's process-wide random numbers (pilot initials, prices and statistics): the
// classic 15-bit generator, starting at 1 and never reseeded, so every run draws alike.
#pragma once

// 0..32767.
int Rand();
