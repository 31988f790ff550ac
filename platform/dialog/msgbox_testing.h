// Message boxes scripted by tests.
#pragma once

// Scripted message boxes for tests: once begun, messageBox only records its
// texts and returns as if OK had been pressed.
void messageBoxScriptBegin(void);
void messageBoxScriptEnd(void);
int messageBoxScriptShown(void);
// Texts of the last box shown while scripted ("" before the first).
const char* messageBoxScriptText(void);
const char* messageBoxScriptCaption(void);
