// Text in the program's ANSI code page (932, Shift-JIS) and in UTF-8, which
// SDL and the fonts use. Both directions drop what the other side cannot
// hold instead of passing broken bytes on.
#pragma once
#include <cstddef>

// Converts zero-terminated UTF-8 into code page 932 in dst, dstSize bytes with
// the terminator. Characters without a code page 932 form and malformed bytes
// are dropped; conversion stops before a character that would not fit whole,
// so a double-byte character is never split. Returns the bytes written,
// terminator not counted. dstSize 0 writes nothing.
size_t utf8ToCp932(const char* src, char* dst, size_t dstSize);

// Converts zero-terminated code page 932 into UTF-8, with the same rules.
// Every byte of the source takes at most 3 bytes of UTF-8.
size_t cp932ToUtf8(const char* src, char* dst, size_t dstSize);

// Converts exactly length bytes of code page 932 into UTF-8, or refuses:
// false on any byte that is not part of a whole code page 932 character, on a
// zero byte, and when dst (dstSize bytes with the terminator; 3 a source byte
// always suffice) is too small. *written gets the bytes written.
bool cp932ToUtf8Strict(const char* src, size_t length, char* dst, size_t dstSize, size_t* written);
