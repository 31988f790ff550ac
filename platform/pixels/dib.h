// A packed bitmap (an info header, its masks or palette, then the rows, as
// resources hold them) read into a surface of its own format.
#pragma once
#include <cstddef>

struct SDL_Surface;

// Null when the header does not describe the bytes or SDL cannot read them.
SDL_Surface* dibToSurface(const unsigned char* dib, size_t size);
