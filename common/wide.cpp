/*
 * Gives the programs their entry and their file calls on both platforms. On Windows names are kept
 * in UTF-8 and turned into UTF-16 just before the system call, while elsewhere the bytes go to the
 * C library unchanged. create_beside and replace_file are two halves of one write: the first makes
 * the new file, the second gives it its final name, and remove_file discards it. The file calls
 * that return a result report failure with errno, which the Windows branch sets itself where the
 * system call does not.
 */
#include "wide.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>
#endif

#ifndef _WIN32
#include <cerrno>
#include <cstdint>
#endif

#include "output.hpp"

namespace numdemo {

int whole_run(const int argc, char** argv, int (*run)(int, char**)) {
  // Comes before run, because a stream's buffer has to be set before anything is written to it.
  write_whole_lines(stderr);
  return exit_status(stderr, run(argc, argv));
}

#ifdef _WIN32

namespace {

// text in UTF-8 (a lone surrogate becomes U+FFFD).
std::string utf8_of(const wchar_t* text) {
  // With length -1 the size counts the terminating null, and 0 means failure: "Ω" gives 3, and the
  // resize below cuts the string to its 2 bytes.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string s(size > 0 ? static_cast<std::size_t>(size) : 1U, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), size, nullptr, nullptr);
  }
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

// text, UTF-8, in UTF-16; empty where it is no UTF-8.
std::wstring utf16_of(const char* text) {
  // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail instead of being replaced. An empty text also
  // comes back empty, so callers treat both alike.
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (size <= 0) {
    return std::wstring();
  }
  std::wstring w(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, w.data(), size);
  w.resize(std::char_traits<wchar_t>::length(w.c_str()));
  return w;
}

}  // namespace

int run_in_utf8(const int argc, wchar_t** wargv, int (*run)(int, char**)) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; i++) {
    args.push_back(utf8_of(wargv[i]));
  }
  // One entry more than the arguments keeps argv[argc] null, as main promises. The pointers lead
  // into args, which must stay unchanged until whole_run returns.
  std::vector<char*> argv(args.size() + 1, nullptr);
  std::transform(args.begin(), args.end(), argv.begin(),
                 [](std::string& a) { return a.data(); });
  return whole_run(argc, argv.data(), run);
}

std::FILE* open_file(const char* path, const char* mode) {
  const std::wstring name = utf16_of(path);
  const std::wstring wide_mode = utf16_of(mode);
  if (name.empty() || wide_mode.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(name.c_str(), wide_mode.c_str());
}

std::FILE* create_beside(const char* path, char* name, const std::size_t size) {
  // Names of a counter and the clock's ticks, tried until one is new.
  const unsigned base = GetTickCount();
  for (unsigned k = 0; k < 100; k++) {
    // The remainder keeps the number at five digits: a base of 99999 gives 99999, then 00000.
    const int length =
        std::snprintf(name, size, "%s.tmp%05u", path, (base + k) % 100000U);
    // snprintf returns the length the whole name needs, so a value equal to size already means the
    // terminator did not fit and the name was cut.
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
      errno = ENAMETOOLONG;
      return nullptr;
    }
    const std::wstring wide = utf16_of(name);
    if (wide.empty()) {
      errno = EINVAL;
      return nullptr;
    }
    int fd = -1;
    // _O_CREAT with _O_EXCL tests for the name and creates the file in one step, so two programs
    // cannot both get the same one.
    if (_wsopen_s(&fd, wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) == 0) {
      std::FILE* f = _fdopen(fd, "wb");
      // Without a stream the caller has nothing to close, so the descriptor and the new empty file
      // are undone here.
      if (f == nullptr) {
        _close(fd);
        _wremove(wide.c_str());
      }
      return f;
    }
    // Only a taken name is worth another try; a missing folder, say, would fail the same way each
    // time.
    if (errno != EEXIST) {
      return nullptr;
    }
  }
  errno = EEXIST;
  return nullptr;
}

int replace_file(const char* from, const char* to) {
  const std::wstring a = utf16_of(from);
  const std::wstring b = utf16_of(to);
  if (a.empty() || b.empty()) {
    errno = EINVAL;
    return -1;
  }
  if (MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
    return 0;
  }
  // Read at once, since the calls in is_folder may replace the last error.
  const DWORD e = GetLastError();
  errno = e == ERROR_ACCESS_DENIED    ? EACCES
          : e == ERROR_PATH_NOT_FOUND ? ENOENT
          : e == ERROR_FILE_NOT_FOUND ? ENOENT
                                      : EIO;
  // Windows also denies access when the target is a folder, so that case is told apart for a
  // clearer message.
  if (e == ERROR_ACCESS_DENIED && is_folder(to)) {
    errno = EISDIR;
  }
  return -1;
}

void remove_file(const char* path) {
  const std::wstring name = utf16_of(path);
  if (!name.empty()) {
    _wremove(name.c_str());
  }
}

bool is_folder(const char* path) {
  const std::wstring name = utf16_of(path);
  struct _stat64 info {};
  return !name.empty() && _wstat64(name.c_str(), &info) == 0 &&
         (info.st_mode & _S_IFDIR) != 0;
}

#else

std::FILE* open_file(const char* path, const char* mode) {
  return std::fopen(path, mode);
}

std::FILE* create_beside(const char* path, char* name, const std::size_t size) {
  // Names of a counter and the address of a local, which the system
  // places at random, tried until one is new: "x" creates the file only
  // where none stands, and never through a link.
  const auto base = static_cast<unsigned>(
      reinterpret_cast<std::uintptr_t>(&name) >> 4U);  // NOLINT
  for (unsigned k = 0; k < 100; k++) {
    // The mask keeps six hex digits: base ffffff gives ffffff, then 001eee. The 100 steps of 7919
    // span less than the 16777216 values, so no name is tried twice.
    const int length = std::snprintf(name, size, "%s.tmp%06x", path,
                                     (base + k * 7919U) & 0xffffffU);
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
      errno = ENAMETOOLONG;
      return nullptr;
    }
    // Cleared so that an EEXIST left from the try before is not taken for this one's result.
    errno = 0;
    std::FILE* f = std::fopen(name, "wbx");
    if (f != nullptr || errno != EEXIST) {
      return f;
    }
  }
  errno = EEXIST;
  return nullptr;
}

int replace_file(const char* from, const char* to) {
  // On POSIX rename replaces an existing file in one step, so readers see either the old file or
  // the new one.
  return std::rename(from, to);
}

void remove_file(const char* path) { std::remove(path); }

#endif

}  // namespace numdemo
