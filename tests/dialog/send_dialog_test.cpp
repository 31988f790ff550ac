// The "Send Score" dialog, driven through injected events, with the ranking
// server on loopback and message boxes scripted.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog_script.h"
#include "frontend/send_dialog.h"
#include "platform/dialog/dialog_testing.h"
#include "platform/dialog/msgbox.h"
#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "ranking/ranking.h"
#include "shell/best_score.h"
#include "tests/support/loopback.h"
#include "view/game_window.h"

namespace {

// Drives the dialog with lists of steps, each a function that pushes input events or inspects the
// open window, and then checks what the run left behind. The fixture points the ranking host at a
// loopback listener, scripts the message boxes and resets the scores and text fields before each
// test. Its run() blocks until the dialog closes and keeps what was written to stderr, after which
// a test compares the global fields, the message box text and the form that sentForm() reads from
// the listener. Checks on the result of an input sit in a later step than the one that pushed it.
// Later tests swap the font configuration to see which font the dialog picks.
constexpr int idCansel = 1, idSend = 2, idComment = 1000, idName = 1001, idScore = 1003, idAddress = 1004;

// A null text becomes "(none)", so a missing item fails a comparison with "" instead of passing as
// an empty field, and no std::string is built from a null pointer.
std::string itemText(DialogWindow* d, int id) {
  const char* t = dialogItemTextUtf8(d, id);
  return t ? t : "(none)";
}

class SendDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    listener = openTestRankingServer(&port);
    ASSERT_GE(listener, 0);
    // Only the pointer is saved and put back by TearDown; the text it points to is not copied.
    savedHost = rankingHost;
    rankingHost = "ranking.test";
    messageBoxScriptBegin();
    // Cleared here and again in TearDown, so that events left by one test, such as a quit, cannot
    // reach the next one's dialog.
    clearMessages();
    runBest = 0;
    bestScore = 0;
    setFields("", "http://", "");
  }
  void TearDown() override {
    stopScripting();
    messageBoxScriptEnd();
    rankingHost = savedHost;
    useSystemNet();
    closeTestRankingServer(listener);
    clearMessages();
  }

  // The sizeof limits need these globals to be arrays. Longer text is cut to fit with its
  // terminator, by bytes, so a test should pass values that are short enough.
  static void setFields(const char* name, const char* url, const char* comment) {
    std::snprintf(playerName, sizeof playerName, "%s", name);
    std::snprintf(homePageUrl, sizeof homePageUrl, "%s", url);
    std::snprintf(playerComment, sizeof playerComment, "%s", comment);
  }

  // Runs the dialog as the title screen does, with these steps.
  void run(std::vector<DialogStep> steps) {
    // The steps have to be in place before the dialog opens, because runSendScoreDialog does not
    // return until it has closed. The two checks afterwards tell a script that never closed the
    // dialog from a dialog that closed with steps still to run.
    scriptDialog(std::move(steps));
    testing::internal::CaptureStderr();
    runSendScoreDialog(runBest);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(scriptGaveUp()) << "the dialog did not close";
    EXPECT_TRUE(scriptCompleted()) << "the dialog closed early";
  }

  // The form text the server got, or "" when nothing was sent.
  std::string sentForm() {
    std::string got;
    // Asks whether a connection is waiting before receiving, so that a run that sent nothing gives
    // "". One call takes one connection, so a test that sends several times calls this after each
    // send.
    if (!connectionWaiting(listener) || !receiveOne(listener, &got)) return "";
    size_t body = got.find("\n\n");
    // Takes what follows the blank line, less the final byte. For "H\n\nabc\n" the size is 7 and
    // the blank line is at 1, so it takes 7 - 1 - 3 = 3 bytes from index 3, "abc". Text without a
    // blank line is returned whole.
    return body == std::string::npos ? got : got.substr(body + 2, got.size() - body - 3);
  }

  int listener = -1;
  uint16_t port = 0;
  const char* savedHost = nullptr;
  std::string errors;
};

TEST_F(SendDialog, OpenedBeforeAnyGameShowsZeroAndSendsIt) {
  run({[](DialogWindow* d) {
    EXPECT_EQ(itemText(d, idScore), "0");
    EXPECT_EQ(itemText(d, idName), "");
    EXPECT_EQ(itemText(d, idAddress), "http://");
    EXPECT_EQ(itemText(d, idComment), "");
    // No item has the focus when the dialog opens. The tab counts in the other tests rest on this:
    // the first Tab lands on CANSEL.
    EXPECT_EQ(dialogFocusItem(d), dialogNoItem);
    EXPECT_STREQ(SDL_GetWindowTitle(dialogSdlWindow(d)), "Send Score");
    pushClick(d, idSend);
  }});
  EXPECT_EQ(sentForm(), "score=0&name=&url=http%3A%2F%2F&comm=");
  EXPECT_EQ(messageBoxScriptShown(), 1);
  EXPECT_EQ(std::string(messageBoxScriptText()), std::string("Send to\n\n") + rankingPageUrl);
  EXPECT_STREQ(messageBoxScriptCaption(), "");
}

TEST_F(SendDialog, ShowsTheRunsBestNotTheAllTimeBest) {
  runBest = 120;
  // The two scores differ so that showing the wrong one cannot pass.
  bestScore = 9999;
  run({[](DialogWindow* d) {
    EXPECT_EQ(itemText(d, idScore), "120");
    pushClick(d, idCansel);
  }});
}

TEST_F(SendDialog, ReopenedAfterSendShowsNameAndAddressButNoComment) {
  runBest = 77;
  run({
      [](DialogWindow* d) { pushTabs(d, 4); },  // CANSEL, SEND, comment, name
      [](DialogWindow* d) {
        EXPECT_EQ(dialogFocusItem(d), idName);
        pushText(d, "Taro");
        pushTabs(d, 2);  // score, address
      },
      [](DialogWindow* d) { pushText(d, "example.jp"); },
      [](DialogWindow* d) { pushTabs(d, 3); },  // CANSEL, SEND, comment
      [](DialogWindow* d) { pushText(d, "hi"); },
      [](DialogWindow* d) { pushClick(d, idSend); },
  });
  EXPECT_STREQ(playerName, "Taro");
  EXPECT_STREQ(homePageUrl, "http://example.jp");
  EXPECT_STREQ(playerComment, "hi");
  EXPECT_EQ(sentForm(), "score=77&name=Taro&url=http%3A%2F%2Fexample.jp&comm=hi");

  // Opened again without setFields, so the name and address come from what the first run stored.
  // The comment was still "hi" in playerComment after that run, yet the field now opens empty and
  // an empty comment is posted.
  run({[](DialogWindow* d) {
    EXPECT_EQ(itemText(d, idName), "Taro");
    EXPECT_EQ(itemText(d, idAddress), "http://example.jp");
    EXPECT_EQ(itemText(d, idComment), "");
    pushClick(d, idSend);
  }});
  EXPECT_EQ(sentForm(), "score=77&name=Taro&url=http%3A%2F%2Fexample.jp&comm=");
}

TEST_F(SendDialog, CanselEnterAndEscapeCloseKeepingNothing) {
  // These steps run with the focus on the name field and "New" typed into it. Three tabs backwards
  // from there pass the comment and SEND and stop on CANSEL. Enter in the name field closes the
  // dialog without sending.
  const struct {
    const char* how;
    DialogStep close;
  } closers[] = {
      {"Enter in the name field", [](DialogWindow* d) { pushKey(d, SDLK_RETURN); }},
      {"keypad Enter", [](DialogWindow* d) { pushKey(d, SDLK_KP_ENTER); }},
      {"click on CANSEL", [](DialogWindow* d) { pushClick(d, idCansel); }},
      {"Enter on CANSEL", [](DialogWindow* d) { pushTabs(d, 3, true); pushKey(d, SDLK_RETURN); }},
      {"Space on CANSEL", [](DialogWindow* d) { pushTabs(d, 3, true); pushKey(d, SDLK_SPACE); }},
      {"Escape in the name field", [](DialogWindow* d) { pushKey(d, SDLK_ESCAPE); }},
      {"Escape on SEND", [](DialogWindow* d) { pushTabs(d, 6); pushKey(d, SDLK_ESCAPE); }},
  };
  for (const auto& c : closers) {
    // The stored name differs from the typed one, so a dialog that saved its edits on closing
    // would leave "New" and fail the check below.
    setFields("Old", "http://old", "");
    run({
        [](DialogWindow* d) { pushTabs(d, 4); },
        [](DialogWindow* d) { pushText(d, "New"); },
        c.close,
    });
    EXPECT_STREQ(playerName, "Old") << c.how;
    EXPECT_STREQ(homePageUrl, "http://old") << c.how;
    EXPECT_EQ(messageBoxScriptShown(), 0) << c.how;
    EXPECT_EQ(sentForm(), "") << c.how;
  }
}

TEST_F(SendDialog, TheSendButtonSends) {
  const struct {
    const char* how;
    DialogStep send;
  } senders[] = {
      {"click on SEND", [](DialogWindow* d) { pushClick(d, idSend); }},
      {"Enter on SEND", [](DialogWindow* d) { pushTabs(d, 2); pushKey(d, SDLK_RETURN); }},
      {"Space on SEND", [](DialogWindow* d) { pushTabs(d, 2); pushKey(d, SDLK_SPACE); }},
  };
  // The count of message boxes runs on from SetUp across all the runs of a test, so the expected
  // value grows by one with each send.
  int shown = 0;
  for (const auto& s : senders) {
    run({s.send});
    EXPECT_EQ(messageBoxScriptShown(), ++shown) << s.how;
    EXPECT_EQ(sentForm(), "score=0&name=&url=http%3A%2F%2F&comm=") << s.how;
  }
}

// --ranking http://HOST:PORT: the post reaches a server on that port and
// "Send to" names that ranking's page.
TEST_F(SendDialog, ANamedRankingGetsThePostAndIsNamedInSendTo) {
  // setRankingAddress changes the page and the port as well as the host. TearDown restores only
  // the host, so this test puts the other two back itself.
  const char* savedPage = rankingPageUrl;
  useSystemNet();  // no port map: the connection goes to the port named
  useTestResolver();
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(setRankingAddress(address.c_str()));
  runBest = 31;
  run({[](DialogWindow* d) { pushClick(d, idSend); }});
  EXPECT_EQ(sentForm(), "score=31&name=&url=http%3A%2F%2F&comm=");
  EXPECT_EQ(std::string(messageBoxScriptText()), "Send to\n\n" + address + "/home/vendolin/ranking.html");
  rankingPageUrl = savedPage;
  rankingPort = 0;
}

TEST_F(SendDialog, TabMovesInTemplateOrderFromTheDialogItself) {
  // Counted from no focus: seven tabs wrap past the address to CANSEL again, while one tab
  // backwards goes straight to the last item, the address.
  const struct {
    int tabs;
    bool backwards;
    int focus;
  } cases[] = {
      {1, false, idCansel}, {2, false, idSend}, {3, false, idComment}, {4, false, idName},
      {5, false, idScore},  {6, false, idAddress}, {7, false, idCansel}, {1, true, idAddress},
      {2, true, idScore},   {6, true, idCansel},
  };
  for (const auto& c : cases) {
    run({
        [&c](DialogWindow* d) { pushTabs(d, c.tabs, c.backwards); },
        [&c](DialogWindow* d) {
          EXPECT_EQ(dialogFocusItem(d), c.focus) << c.tabs << (c.backwards ? " back" : "");
          // Closes the dialog directly, so no button is pressed and nothing is posted.
          endDialog(d, 0);
        },
    });
  }
}

TEST_F(SendDialog, TakesAtMostCapacityLessOneBytesWithoutSplittingACharacter) {
  // Each text ends in a 2-byte character that straddles or just fits the limit.
  const std::string name18 = std::string(18, 'a') + "名", name17 = std::string(17, 'a') + "名";
  const std::string url31 = std::string(31, 'u') + "名", url30 = std::string(30, 'u') + "名";
  const std::string comm78 = std::string(78, 'c') + "名", comm77 = std::string(77, 'c') + "名";
  const struct {
    std::string name, url, comment;
    std::string wantName, wantUrl, wantComment;
  } cases[] = {
      {name18, url31, comm78, std::string(18, 'a'), "http://" + std::string(31, 'u'), std::string(78, 'c')},
      {name17, url30, comm77, std::string(17, 'a') + "\x96\xBC", "http://" + std::string(30, 'u') + "\x96\xBC",
       std::string(77, 'c') + "\x96\xBC"},
  };
  for (const auto& c : cases) {
    // Reset for each case, because the name and address stored by the last one would reappear in
    // the fields and use up their room.
    setFields("", "http://", "");
    run({
        [](DialogWindow* d) { pushTabs(d, 3); },
        [&c](DialogWindow* d) { pushText(d, c.comment); pushTabs(d, 1); },
        [&c](DialogWindow* d) { pushText(d, c.name); pushTabs(d, 2); },
        [&c](DialogWindow* d) { pushText(d, c.url); },
        [](DialogWindow* d) { pushClick(d, idSend); },
    });
    EXPECT_EQ(std::string(playerName), c.wantName);
    EXPECT_EQ(std::string(homePageUrl), c.wantUrl);
    EXPECT_EQ(std::string(playerComment), c.wantComment);
  }
}

// Each field takes no more than its text field holds: what is past the limit
// is refused as it is typed or pasted, so the field shows what is sent.
TEST_F(SendDialog, FieldsRefuseWhatPassesTheirByteLimitAsItIsTyped) {
  std::string kanji10;
  for (int i = 0; i < 10; ++i) kanji10 += "名";
  std::string shownName, shownUrl, shownComment;
  run({
      [](DialogWindow* d) { pushTabs(d, 3); },                                      // the comment
      [](DialogWindow* d) { pushText(d, std::string(85, 'c')); pushTabs(d, 1); },  // then the name
      [&](DialogWindow* d) { pushText(d, std::string(25, 'n')); },
      [&](DialogWindow* d) {
        shownName = itemText(d, idName);
        // Backspace makes room for one more; a kanji needs two bytes.
        pushKey(d, SDLK_BACKSPACE);
        // 25 letters were cut to 19 and Backspace left 18, so one byte is free and the two-byte
        // character must be refused whole.
        pushText(d, "名");
      },
      [&](DialogWindow* d) {
        EXPECT_EQ(itemText(d, idName), std::string(18, 'n')) << "a kanji does not fit one byte";
        pushKey(d, SDLK_BACKSPACE);
        // With 17 letters left, 名 brings the name to 19 bytes and the x that follows finds no
        // room.
        pushText(d, "名x");
      },
      [&](DialogWindow* d) {
        EXPECT_EQ(itemText(d, idName), std::string(17, 'n') + "名");
        pushTabs(d, 2);  // the address, which holds "http://"
        // A paste that is too long is cut at the limit, not refused as a whole.
        SDL_SetClipboardText(("a.jp/" + kanji10 + "/" + std::string(30, 'p')).c_str());
        pushKey(d, SDLK_v, KMOD_LCTRL);
      },
      [&](DialogWindow* d) {
        shownUrl = itemText(d, idAddress);
        shownComment = itemText(d, idComment);
        pushClick(d, idSend);
      },
  });
  EXPECT_EQ(shownName, std::string(19, 'n'));
  EXPECT_EQ(std::string(playerName), std::string(17, 'n') + "\x96\xBC");
  // "http://a.jp/", ten kanji of two bytes and "/" make 33 bytes: six of the p fit.
  EXPECT_EQ(shownUrl, "http://a.jp/" + kanji10 + "/pppppp");
  // The stored form is 39 bytes, though the same text shown as UTF-8 has 49, since each of the ten
  // kanji takes three bytes there instead of two.
  EXPECT_EQ(std::strlen(homePageUrl), 39u);
  EXPECT_EQ(shownComment, std::string(79, 'c'));
  EXPECT_EQ(std::string(playerComment), std::string(79, 'c'));
  // Ten kanji in the name: nine are shown, and those nine are sent.
  setFields("", "http://", "");
  std::string nine;
  run({
      [](DialogWindow* d) { pushTabs(d, 4); },
      [&](DialogWindow* d) { pushText(d, kanji10); },
      [&](DialogWindow* d) {
        nine = itemText(d, idName);
        pushClick(d, idSend);
      },
  });
  // Nine kanji are 27 bytes of UTF-8 but 18 stored ones. A tenth would need 20 where 19 fit, so
  // one byte stays unused.
  EXPECT_EQ(nine, kanji10.substr(0, 9 * 3));
  EXPECT_EQ(std::strlen(playerName), 18u);
}

TEST_F(SendDialog, DropsTypedCharactersThatCodePage932CannotHold) {
  run({
      [](DialogWindow* d) { pushTabs(d, 4); },
      [](DialogWindow* d) { pushText(d, "a😀b€名"); },
      [](DialogWindow* d) {
        EXPECT_EQ(itemText(d, idName), "ab名") << "refused as typed";
        pushClick(d, idSend);
      },
  });
  EXPECT_STREQ(playerName, "ab\x96\xBC");
}

TEST_F(SendDialog, ReportsAFailedPostInsteadOfSendTo) {
  uint16_t refusing = 0;
  int fd = openRefusingPort(&refusing);
  ASSERT_GE(fd, 0);
  connectPort = refusing;
  run({[](DialogWindow* d) { pushClick(d, idSend); }});
  closeSocket(fd);
  // Built from the platform's own ECONNREFUSED, as its number differs between systems.
  std::string code = std::to_string(ECONNREFUSED);
  EXPECT_EQ(errors, "\nconnect(): " + code + "\n");
  EXPECT_EQ(messageBoxScriptShown(), 1);
  EXPECT_EQ(std::string(messageBoxScriptText()), "The score could not be sent.\n\nconnect(): " + code);
  EXPECT_STREQ(messageBoxScriptCaption(), "");
}

TEST_F(SendDialog, ShowsTheServersReasonWhenItRefusesThePost) {
  setTestServerReply("HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain\r\n\r\na name is required\n");
  run({[](DialogWindow* d) { pushClick(d, idSend); }});
  EXPECT_EQ(sentForm(), "score=0&name=&url=http%3A%2F%2F&comm=");
  // The log line carries the status code with the reason; the message box shows the reason alone,
  // without its final line feed.
  EXPECT_EQ(errors, "\nrefused: 400 a name is required\n");
  EXPECT_EQ(messageBoxScriptShown(), 1);
  EXPECT_EQ(std::string(messageBoxScriptText()), "The score could not be sent.\n\na name is required");
}

TEST_F(SendDialog, IgnoresACloseRequest) {
  run({
      [](DialogWindow* d) { pushCloseRequest(d); },
      [](DialogWindow*) {},
      [](DialogWindow*) {},
      [](DialogWindow* d) { pushKey(d, SDLK_RETURN); },
  });
  EXPECT_GE(scriptPasses(), 4);
}

// Runs with a font configuration of the test's own, written from `body`.
class FontConfiguration {
 public:
  explicit FontConfiguration(const std::string& body)
      : file(testing::TempDir() + "nubilo-fonts-" + std::to_string(getpid()) + ".conf") {
    const char* previous = std::getenv("FONTCONFIG_FILE");
    // Kept apart from the value, so that a variable that was set but empty is restored as empty
    // and one that was unset is unset again.
    hadPrevious = previous != nullptr;
    if (previous) saved = previous;
    FILE* f = std::fopen(file.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fprintf(f, "<?xml version=\"1.0\"?>\n<fontconfig>\n%s</fontconfig>\n", body.c_str());
      std::fclose(f);
    }
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    FcInitReinitialize();
  }
  ~FontConfiguration() {
    if (hadPrevious) setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
    // The environment is restored first, because fontconfig reads the variable again here; the
    // temporary file is removed once it is no longer the one named.
    FcInitReinitialize();
    std::remove(file.c_str());
  }

 private:
  std::string file, saved;
  bool hadPrevious = false;
};

// The file fontconfig gives for a pattern, if its family is the one asked for.
std::string installedFace(const char* family) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8 *found = nullptr, *name = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &found) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
      std::string(reinterpret_cast<const char*>(name)) == family)
    file = reinterpret_cast<const char*>(found);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Reads the first face of the file itself, whatever the current configuration says. A file that
// cannot be read gives false, and the character set is used before the pattern that owns it is
// destroyed.
bool fontHasCharacter(const std::string& file, FcChar32 c) {
  int count = 0;
  FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
  FcCharSet* set = nullptr;
  bool has = p && FcPatternGetCharSet(p, FC_CHARSET, 0, &set) == FcResultMatch && FcCharSetHasChar(set, c);
  if (p) FcPatternDestroy(p);
  return has;
}

TEST_F(SendDialog, WorksWithoutAnyInstalledFont) {
  // An empty body names no font directories, so fontconfig has nothing to offer while this object
  // lives.
  FontConfiguration noFonts("");
  runBest = 5;
  run({
      [](DialogWindow* d) {
        EXPECT_STREQ(dialogFontFile(d), "");
        pushTabs(d, 4);
      },
      [](DialogWindow* d) { pushText(d, "Taro"); },
      [](DialogWindow* d) { pushClick(d, idSend); },
  });
  EXPECT_STREQ(playerName, "Taro");
  EXPECT_EQ(sentForm(), "score=5&name=Taro&url=http%3A%2F%2F&comm=");
  EXPECT_EQ(messageBoxScriptShown(), 1);
}

TEST_F(SendDialog, UsesTheProportionalGothicOrElseAnotherJapaneseFont) {
  // Looked up before the test's own configuration takes over, so that the second round can reject
  // exactly this file.
  std::string proportional = installedFace("IPAPGothic");
  for (bool rejected : {false, true}) {
    std::string body = "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n";
    if (rejected && !proportional.empty())
      body += "<selectfont><rejectfont><glob>" + proportional + "</glob></rejectfont></selectfont>\n";
    FontConfiguration fonts(body);
    std::string used;
    run({[&used](DialogWindow* d) {
      used = dialogFontFile(d);
      pushKey(d, SDLK_RETURN);
    }});
    ASSERT_FALSE(used.empty()) << rejected;
    if (!proportional.empty()) {
      // In the first round the two paths must be equal, in the second they must differ. Without
      // the proportional font both rounds use the same configuration, and only the checks on
      // either side of this one apply.
      EXPECT_EQ(used == proportional, !rejected) << used;
    }
    EXPECT_TRUE(fontHasCharacter(used, 0x540D)) << used << " cannot show the labels";  // 名
  }
}

TEST_F(SendDialog, AQuitEndsTheDialogAndIsPostedAgain) {
  run({[](DialogWindow*) { postQuitMessage(3); }});
  EXPECT_EQ(messageBoxScriptShown(), 0);
  EXPECT_EQ(sentForm(), "");
  Message m{};
  // The dialog consumed the quit in order to close, so an outer message loop can see it, exit code
  // included, only if it was posted again.
  ASSERT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT);
  EXPECT_EQ(m.wParam, 3);
}

}  // namespace
