// What a person at a console gets beyond the bytes of a run through pipes
// and files depends on which streams are at a terminal, and on its size.
#pragma once

namespace numdemo {

// Which of a run's streams are at a terminal (a console on Windows), and
// the size of the output's: 0 rows where it is no terminal.
struct Console {
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  int rows = 0;
  int columns = 0;
};

}  // namespace numdemo
