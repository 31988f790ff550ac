// Files from outside the program that the game reads by name: the best
// score, the sound effects, a soundfont. Only regular files are opened (after
// following symbolic links), so a FIFO cannot hang the game and a device
// cannot feed it without end.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

enum OutsideFileStatus {
  OUTSIDE_FILE_OK,
  OUTSIDE_FILE_MISSING,      // no such file, a dangling link included
  OUTSIDE_FILE_NOT_REGULAR,  // a FIFO, device, socket or directory
  OUTSIDE_FILE_TOO_BIG,      // larger than the caller allows
  OUTSIDE_FILE_UNREADABLE,   // there, but cannot be opened or read
};

// Opens path for reading. On OUTSIDE_FILE_OK *fd is the open file (blocking,
// close-on-exec), otherwise -1. maxBytes 0 allows any size. *error, when
// given, is the errno behind MISSING or UNREADABLE (0 otherwise).
OutsideFileStatus openOutsideFile(const char* path, size_t maxBytes, int* fd, int* error);
// The whole file, at most maxBytes (0: any size).
OutsideFileStatus readOutsideFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, int* error);
// The check alone, for a library that opens the file by its name itself.
OutsideFileStatus checkOutsideFile(const char* path, size_t maxBytes, int* error);

// openOutsideFile as a stream ("re"); null with *error "cannot open PATH:
// not a regular file" (or too large, or the system's reason) otherwise.
FILE* openOutsideStream(const char* path, size_t maxBytes, std::string* error);

// One line on standard error: "<path>: <what went wrong>; <consequence>".
void reportOutsideFile(const char* path, OutsideFileStatus status, int error, const char* consequence);
