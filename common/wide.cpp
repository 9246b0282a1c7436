#include "wide.hpp"

#ifdef _WIN32
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>
#endif

#include "output.hpp"

namespace numdemo {

int whole_run(const int argc, char** argv, int (*run)(int, char**)) {
  write_whole_lines(stderr);
  return exit_status(stderr, run(argc, argv));
}

#ifdef _WIN32

namespace {

// text in UTF-8 (a lone surrogate becomes U+FFFD).
std::string utf8_of(const wchar_t* text) {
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

#endif

}  // namespace numdemo
