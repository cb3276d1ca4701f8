/*
 * Reads a single byte from standard input, switching line buffering and echo off for the read when
 * it is a terminal and restoring the saved mode afterwards.
 */
#include "distrib/keyboard.h"

#include <termios.h>
#include <unistd.h>

namespace vorlun {

char ReadKey() {
  termios saved{};
  // This fails for a pipe or a file, which is then read without any mode change.
  bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char c = 0;
  if (read(STDIN_FILENO, &c, 1) != 1) c = 0;
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return c;
}

}  // namespace vorlun
