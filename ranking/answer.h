// What the ranking server answered a post, read from the start of its reply.
#pragma once
#include <cstddef>

// A reply counts as a refusal only when its status line says 4xx or 5xx;
// anything else, no reply at all included, counts as sent. For a refusal,
// reason gets the first line of the reply's body (or, without one, the
// status line's own text), cut to reasonSize and to printable ASCII.
bool answerRefused(const char* reply, size_t length, int* status, char* reason, size_t reasonSize);
// The status of a reply's status line ("HTTP/1.x NNN ..."), 0 without one.
int answerStatus(const char* reply, size_t length);
