// Reads one ranking entry out of a posted form: either as the game's client
// sends it (values percent-encoded) or the older raw form (code page 932
// bytes as they are). Values come out as UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Entry {
  int32_t score;
  std::string name, url, comment;  // UTF-8
};

// Limits of the "Send Score" dialog, in code page 932 bytes.
constexpr size_t entryNameMax = 19, entryUrlMax = 39, entryCommentMax = 79;
constexpr size_t entryFormMax = 4096;

// False with a one-line reason when the form is not an entry we store.
bool parseEntry(const char* body, size_t length, Entry* entry, std::string* reason);

// The game's second request: the recording of the game whose score it just
// posted, "name=..&score=..&replay=.." with every value percent-encoded.
struct RunPost {
  std::string name;  // UTF-8
  int32_t score;
  std::string replay;  // the recording's text
};
constexpr size_t runFormMax = 2 * 1024 * 1024;

// False with a one-line reason when the form is not such a post.
bool parseRunPost(const char* body, size_t length, RunPost* post, std::string* reason);
