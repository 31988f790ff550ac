// The form text of a score post, shared by the game's client (which encodes
// the values) and the ranking server (which decodes them). Nothing here uses
// SDL.
#pragma once
#include <cstddef>

// One byte of a form value as the client sends it: unreserved ASCII as it
// is, every other byte as %XX. Answers the bytes written to out (1 or 3).
size_t formEncodeByte(unsigned char c, char out[3]);

// Decodes %XX escapes of length bytes at text into out (room for length bytes
// at least; never longer than the text). A '%' not followed by two hex digits
// is kept as it is, and '+' stays '+' (our client never sends a bare '+', and
// the game it stands for sent it meaning itself). Answers the bytes written.
size_t formDecode(const char* text, size_t length, char* out);
