// The entry of every test program: the environment the tests run in, then GoogleTest. Set here
// rather than by a wrapper process: a test case is its own process, and one more program start
// for each was a good part of a short case's cost. What the caller has set is kept.
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Headless: SDL's dummy drivers; the system's software OpenGL draws the tests' small frames on
  // the calling thread (its worker threads made the sanitizer build's leak check crash at exit).
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  // Where the build put the programs, the game directory and the sources.
  setenv("QUARN_TEST_BIN", QUARN_TEST_BIN_DEFAULT, 0);
  setenv("QUARN_GAME_DIR", QUARN_GAME_DIR_DEFAULT, 0);
  setenv("QUARN_SOURCE_DIR", QUARN_SOURCE_DIR_DEFAULT, 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
