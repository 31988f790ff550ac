// A small modal message box with an OK button. Texts are UTF-8. While it is
// open the owner takes no input; a quit that arrives ends it and is re-posted.
// Without a display the text goes to standard error.
#pragma once

struct SDL_Window;

void messageBox(SDL_Window* owner, const char* text, const char* caption);
