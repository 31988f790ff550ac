// Temporary files written beside a file they will replace (or become):
// "<name>.<pid>.tmp". The writer holds a lock on its temporary from creating
// it until it is renamed or removed, so a clean-up can tell an abandoned one
// (its writer was killed) from one still being written, also by a game in
// another pid namespace (a container, a sandbox, a home folder shared by two
// machines), where a pid says nothing.
#pragma once
#include <initializer_list>
#include <string>

// Creates target's temporary, new and locked, for writing; -1 with errno
// set when it cannot. Closing the descriptor drops the lock, so close it only
// once the temporary is renamed or removed.
int createTemporary(const std::string& target, std::string* path);

// Temporaries younger than this are left alone whatever their lock says:
// a writer takes its lock a moment after creating the file.
constexpr int temporaryGraceSeconds = 10;

// Whether the temporary named name in the folder open as dirFd is abandoned:
// nobody holds its lock and it is older than the grace. Tests replace it.
extern bool (*temporaryAbandoned)(int dirFd, const char* name);

// Removes the abandoned temporaries "<name>.<digits>.tmp" of the given names
// in folder.
void removeAbandonedTemporaries(const std::string& folder, std::initializer_list<const char*> names);
// The same for every name ending in suffix (".replay" for the recordings).
void removeAbandonedTemporariesEnding(const std::string& folder, const char* suffix);
