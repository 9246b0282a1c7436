// Whether a stream is a terminal (a console on Windows), for the help that
// only a person at a console gets: what goes to a pipe or a file never
// depends on it.
#pragma once

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace numdemo {

// True when f is open on a terminal or console; false for a pipe, a file,
// a device such as /dev/null or NUL, or a closed stream. On Windows _isatty
// alone would take NUL for a console, as it does every character device;
// only a console has a console mode.
inline bool is_terminal(std::FILE* f) {
#ifdef _WIN32
  const int fd = _fileno(f);
  if (fd < 0 || _isatty(fd) == 0) {
    return false;
  }
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) !=
         0;
#else
  return isatty(fileno(f)) != 0;
#endif
}

// The size of a terminal in character cells.
struct TerminalSize {
  int rows;
  int columns;
};

// Whether f is open on a terminal (console window) that reports its size,
// which then goes to size: at least one row and one column.
inline bool read_terminal_size(std::FILE* f, TerminalSize& size) {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const int fd = _fileno(f);
  if (fd >= 0 &&
      GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(fd)),
                                 &info) != 0) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows > 0 && columns > 0) {
      size = {rows, columns};
      return true;
    }
  }
#else
  winsize ws{};
  if (ioctl(fileno(f), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
      ws.ws_col > 0) {
    size = {ws.ws_row, ws.ws_col};
    return true;
  }
#endif
  return false;
}

// The size of the terminal f is open on, as it reports it; 24 rows of 80
// columns when it does not say, or f is no terminal.
inline TerminalSize terminal_size(std::FILE* f) {
  TerminalSize size{24, 80};
  read_terminal_size(f, size);
  return size;
}

// Reads f byte for byte, as every POSIX system does. Windows reads in text
// mode by default, where CR LF turns into LF and a Ctrl-Z byte ends the
// input; a console keeps text mode, in which Ctrl-Z and Enter is how a
// person ends the input there.
inline void read_bytes_unless_console(std::FILE* f) {
#ifdef _WIN32
  if (!is_terminal(f)) {
    _setmode(_fileno(f), _O_BINARY);
  }
#else
  static_cast<void>(f);
#endif
}

}  // namespace numdemo
