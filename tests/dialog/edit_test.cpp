// Edit controls of the "Send Score" dialog: caret keys, input method
// composition, paste, read-only and scrolling. Every run ends with Enter, so
// nothing is sent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "dialog_script.h"
#include "frontend/send_dialog.h"
#include "platform/dialog/dialog_testing.h"
#include "platform/dialog/msgbox.h"
#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/best_score.h"
#include "view/game_window.h"

namespace {

constexpr int idName = 1001, idScore = 1003;

class EditControl : public ::testing::Test {
 protected:
  // SDL is started once for the whole suite, while scripts, messages and the name are reset for
  // each test.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    messageBoxScriptBegin();
    clearMessages();
    // The score field shows this value, which the read-only test expects back as "77". The empty
    // name lets the name field start blank.
    runBest = 77;
    playerName[0] = '\0';
  }
  void TearDown() override {
    stopScripting();
    messageBoxScriptEnd();
  }

  // Focuses the name field, runs the steps, checks, and closes with Enter.
  void inName(std::vector<DialogStep> steps, DialogStep check) {
    // Four Tabs from the opening state, where no item has the focus, reach the name field.
    std::vector<DialogStep> all{[](DialogWindow* d) { pushTabs(d, 4); }};
    all.insert(all.end(), steps.begin(), steps.end());
    // The check gets a step of its own because events pushed by the last given step are handled
    // only before the next one runs. Its Enter then closes the dialog.
    all.push_back([check](DialogWindow* d) {
      check(d);
      pushKey(d, SDLK_RETURN);
    });
    scriptDialog(all);
    // Returns only when the dialog has closed, so the expectations below see the finished script,
    // and steps may refer to the caller's locals.
    runSendScoreDialog(runBest);
    EXPECT_FALSE(scriptGaveUp());
    EXPECT_TRUE(scriptCompleted()) << "the dialog closed early";
    EXPECT_EQ(messageBoxScriptShown(), 0);
  }
};

std::string text(DialogWindow* d, int id) { return dialogItemTextUtf8(d, id); }

// The caret is a byte offset into the UTF-8 text. In "名前" each character takes 3 bytes, so one
// Left from the end goes from 6 to 3, and Backspace there removes 3 bytes and leaves 0.
TEST_F(EditControl, CaretKeysMoveByWholeCharacters) {
  const struct {
    const char* typed;
    std::vector<SDL_Keycode> keys;
    const char* text;
    int caret;
  } cases[] = {
      {"abc", {SDLK_HOME, SDLK_DELETE}, "bc", 0},
      {"abc", {SDLK_LEFT, SDLK_BACKSPACE}, "ac", 1},
      {"abc", {SDLK_HOME, SDLK_RIGHT, SDLK_END, SDLK_BACKSPACE}, "ab", 2},
      {"abc", {SDLK_HOME, SDLK_BACKSPACE, SDLK_END, SDLK_DELETE}, "abc", 3},  // nothing to delete at the ends
      {"名前", {SDLK_LEFT}, "名前", 3},
      {"名前", {SDLK_LEFT, SDLK_BACKSPACE}, "前", 0},
      {"名前", {SDLK_HOME, SDLK_DELETE}, "前", 0},
      {"ab", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT}, "ab", 1},
  };
  // Each case opens a new dialog. Closing with Enter does not keep the typed name, so the next
  // case starts from an empty field.
  for (const auto& c : cases) {
    inName({[&c](DialogWindow* d) { pushText(d, c.typed); },
            [&c](DialogWindow* d) {
              for (SDL_Keycode k : c.keys) pushKey(d, k);
            }},
           [&c](DialogWindow* d) {
             EXPECT_EQ(text(d, idName), c.text) << c.typed;
             EXPECT_EQ(dialogItemCaret(d, idName), c.caret) << c.typed;
           });
  }
}

TEST_F(EditControl, TypingInsertsAtTheCaret) {
  inName({[](DialogWindow* d) { pushText(d, "ac"); },
          [](DialogWindow* d) { pushKey(d, SDLK_LEFT); },
          [](DialogWindow* d) { pushText(d, "b"); }},
         [](DialogWindow* d) {
           EXPECT_EQ(text(d, idName), "abc");
           // The caret stands behind the inserted letter, at 2, and not at the end of the text, at
           // 3.
           EXPECT_EQ(dialogItemCaret(d, idName), 2);
         });
}

TEST_F(EditControl, CompositionIsShownUntilCommittedAndKeepsItsKeys) {
  inName({[](DialogWindow* d) { pushText(d, "x"); },
          [](DialogWindow* d) { pushComposition(d, "にほん", 3); },
          [](DialogWindow* d) {
            // The composition is held apart from the field's text, which stays "x" until the
            // commit.
            EXPECT_EQ(std::string(dialogItemComposition(d, idName)), "にほん");
            EXPECT_EQ(text(d, idName), "x");
            // Enter and Backspace belong to the input method while it composes.
            pushKey(d, SDLK_BACKSPACE);
            pushKey(d, SDLK_RETURN);
          },
          [](DialogWindow* d) {
            // Reaching this step at all shows that Enter did not close the dialog, and the
            // unchanged "x" shows that Backspace did not reach the text.
            EXPECT_EQ(text(d, idName), "x");
            pushText(d, "日本");
          }},
         [](DialogWindow* d) {
           EXPECT_EQ(text(d, idName), "x日本");
           EXPECT_EQ(std::string(dialogItemComposition(d, idName)), "");
         });
  EXPECT_STREQ(playerName, "") << "Enter closes without keeping the text";
}

TEST_F(EditControl, PasteInsertsTheFirstLineOfTheClipboard) {
  ASSERT_EQ(SDL_SetClipboardText("pasted\nsecond line"), 0) << SDL_GetError();
  inName({[](DialogWindow* d) { pushText(d, "<>"); },
          [](DialogWindow* d) {
            // Left puts the caret between the brackets, so the result shows both where the paste
            // lands and that it stops at the line break.
            pushKey(d, SDLK_LEFT);
            pushKey(d, SDLK_v, KMOD_LCTRL);
          }},
         [](DialogWindow* d) { EXPECT_EQ(text(d, idName), "<pasted>"); });
}

TEST_F(EditControl, TheScoreFieldIsReadOnly) {
  ASSERT_EQ(SDL_SetClipboardText("123"), 0) << SDL_GetError();
  // This Tab comes on top of the four from inName, so the score field is the fifth stop. The focus
  // is checked a step later, once the Tab has been handled.
  inName({[](DialogWindow* d) { pushTabs(d, 1); },
          [](DialogWindow* d) {
            EXPECT_EQ(dialogFocusItem(d), idScore);
            pushText(d, "9");
            pushKey(d, SDLK_BACKSPACE);
            pushKey(d, SDLK_HOME);
            pushKey(d, SDLK_DELETE);
            pushKey(d, SDLK_v, KMOD_LCTRL);
            pushComposition(d, "き", 1);
          }},
         [](DialogWindow* d) {
           // Typing, both delete keys, paste and composition all leave the score alone, while Home
           // still takes the caret to 0.
           EXPECT_EQ(text(d, idScore), "77");
           EXPECT_EQ(dialogItemCaret(d, idScore), 0);  // the caret still moves
           EXPECT_EQ(std::string(dialogItemComposition(d, idScore)), "");
         });
}

TEST_F(EditControl, ScrollsToKeepTheCaretInView) {
  // Forty wide letters overflow the field, so the view has to shift to show the caret at the end.
  // Home must bring it back to exactly 0.
  inName({[](DialogWindow* d) { pushText(d, std::string(40, 'W')); },
          [](DialogWindow* d) {
            int x, y, w, h;
            ASSERT_TRUE(dialogItemRect(d, idName, &x, &y, &w, &h));
            EXPECT_GT(dialogItemScroll(d, idName), w / 2) << "the end of the text is in view";
            pushKey(d, SDLK_HOME);
          }},
         [](DialogWindow* d) { EXPECT_EQ(dialogItemScroll(d, idName), 0); });
}

// Scripts the dialog directly, since inName would first move the focus to the name field. Enter
// closes the dialog even with no item focused.
TEST_F(EditControl, TypingWithoutAFocusedFieldChangesNothing) {
  scriptDialog({[](DialogWindow* d) { pushText(d, "lost"); },
                [](DialogWindow* d) {
                  EXPECT_EQ(text(d, idName), "");
                  EXPECT_EQ(dialogFocusItem(d), dialogNoItem);
                  pushKey(d, SDLK_RETURN);
                }});
  runSendScoreDialog(runBest);
  EXPECT_FALSE(scriptGaveUp());
  EXPECT_TRUE(scriptCompleted());
}

}  // namespace
