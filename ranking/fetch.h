// Fetching a recording a ranking server serves (a verified run), with the
// same bounds as a score post: one HTTP/1.0 GET of an http:// address.
#pragma once
#include <cstddef>
#include <string>

// The most a fetched recording may be: the longest game the server checks.
constexpr size_t fetchedRecordingMax = 2 * 1024 * 1024;

// True when text is an address this client fetches (it begins "http://").
bool isFetchAddress(const char* text);
// GETs url ("http://HOST[:PORT]/PATH") and answers its body when the server
// says 200 and it is at most `most` bytes; false with a one-line *error.
bool fetchUrl(const char* url, size_t most, std::string* body, std::string* error);
