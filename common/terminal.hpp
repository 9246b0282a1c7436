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

// The lines of the terminal (console window) f is open on, as it reports
// them; 24 when it does not say, or f is no terminal.
inline int terminal_rows(std::FILE* f) {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const int fd = _fileno(f);
  if (fd >= 0 &&
      GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(fd)),
                                 &info) != 0) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (rows > 1) {
      return rows;
    }
  }
#else
  winsize size{};
  if (ioctl(fileno(f), TIOCGWINSZ, &size) == 0 && size.ws_row > 1) {
    return size.ws_row;
  }
#endif
  return 24;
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
