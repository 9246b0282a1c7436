// The programs' entry, and names outside the ANSI code page on Windows: the
// command line taken in UTF-16 and handed on in UTF-8, and files opened by
// their UTF-8 names, so that a name is the file it names (the narrow entry
// would turn "Ωmega" into "Omega", and "数据" into question marks). Elsewhere
// the names are the bytes as given.
#pragma once

#include <cstddef>
#include <cstdio>

namespace numdemo {

// A program's whole run: its messages a whole line at a time
// (write_whole_lines), run, and the status it ends with, a message that
// could not be written counted (exit_status).
int whole_run(int argc, char** argv, int (*run)(int, char**));

#ifdef _WIN32
// whole_run with the arguments of wargv[0..argc-1] in UTF-8.
int run_in_utf8(int argc, wchar_t** wargv, int (*run)(int, char**));
#endif

// The name of the device that takes every write and keeps none.
#ifdef _WIN32
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kNullDevice = "/dev/null";
#endif

// std::fopen of the file with the UTF-8 name path, in mode.
std::FILE* open_file(const char* path, const char* mode);

// Creates a new file beside path, in its folder, of a name no file has:
// path and ".tmp" and a few characters, which go into name (of size
// bytes); the file open for writing in binary, readable as a new file of
// the user's is. null with errno set when none can be made.
std::FILE* create_beside(const char* path, char* name, std::size_t size);

// Gives the file from the name to, in place of any file of that name: 0,
// or -1 with errno set.
int replace_file(const char* from, const char* to);

// Removes the file path (UTF-8).
void remove_file(const char* path);

#ifdef _WIN32
// Whether the UTF-8 name path names a folder.
bool is_folder(const char* path);
#endif

}  // namespace numdemo
