// What the page's entry needs of the page around it.
#pragma once

// Sets the game up for the page: keys reach SDL only while the canvas has
// the focus, so the page's form fields get theirs.
void pagePrepare(void);
// The ranking page's address on the page's own origin (for "Send to").
const char* pageRankingPageUrl(void);
// Tells the page the game has ended with this exit code.
void pageGameEnded(int code);
