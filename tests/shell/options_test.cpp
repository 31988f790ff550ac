// The command line: help, version and the one-line errors with exit code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ranking/ranking.h"
#include "shell/options.h"
#include "tests/shell/temp_stream.h"
#include "tests/support/scratch_dir.h"

namespace {

// The two streams are kept apart so that a test can also check that nothing went to the wrong one.
struct Parsed {
  OptionsResult result;
  std::string out;
  std::string err;
};

// Runs parseOptions as main would, with temporary files in place of stdout and stderr. The
// argument strings live only until this helper returns, while the option globals it sets are read
// by the tests afterwards.
Parsed parse(std::vector<std::string> args) {
  // The program name has to go in before any pointer is taken, because inserting moves the strings
  // and would leave argv pointing at the wrong places.
  args.insert(args.begin(), "nubilo-mini");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // As in main, argv ends with a null pointer that the count leaves out, which is why args.size()
  // is passed and not argv.size().
  argv.push_back(nullptr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  OptionsResult result = parseOptions(static_cast<int>(args.size()), argv.data(), out, err);
  return Parsed{result, drainTempStream(out), drainTempStream(err)};
}

TEST(Options, NoneMeansTheClassicGame) {
  Parsed p = parse({});
  EXPECT_EQ(p.result, OPTIONS_RUN);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(p.err, "");
}

TEST(Options, VersionPrintsTheProjectVersion) {
  Parsed p = parse({"--version"});
  EXPECT_EQ(p.result, OPTIONS_DONE);
  // The literals are joined at compile time, so NUBILO_TEST_VERSION must be defined as a string
  // literal.
  EXPECT_EQ(p.out, "nubilo-mini " NUBILO_TEST_VERSION "\n");
}

TEST(Options, HelpNamesTheOptionsTheSettingsAndTheBestScoreFile) {
  Parsed p = parse({"--help"});
  EXPECT_EQ(p.result, OPTIONS_DONE);
  // Only these fragments are fixed; the wording around them can change without breaking the test.
  for (const char* part : {"--help", "--version", "NUBILO_DISPLAY_DEPTH", "SDL_SOUNDFONTS", "NB.dat", "replays/"}) {
    EXPECT_NE(p.out.find(part), std::string::npos) << part;
  }
  // One screen.
  EXPECT_LE(std::count(p.out.begin(), p.out.end(), '\n'), 24);
}

TEST(Options, DashHIsHelp) {
  Parsed p = parse({"-h"});
  EXPECT_EQ(p.result, OPTIONS_DONE);
  EXPECT_EQ(p.out, parse({"--help"}).out);
}

// The command line wins over NUBILO_RANKING; a bad one of either is exit 2.
TEST(Options, RankingFromTheCommandLineOrTheEnvironment) {
  // chooseRanking changes these globals, so the values from before are kept for the last checks
  // and for later tests.
  const char* savedHost = rankingHost;
  const char* savedPage = rankingPageUrl;
  Parsed p = parse({"--ranking", "http://option.example:8080"});
  ASSERT_EQ(p.result, OPTIONS_RUN) << p.err;
  FILE* err = std::tmpfile();
  // Parsing only remembers the option; chooseRanking applies it, and here it passes over a valid
  // environment value.
  EXPECT_TRUE(chooseRanking("http://environment.example", err));
  EXPECT_STREQ(rankingHost, "option.example");
  EXPECT_EQ(rankingPort, 8080);
  EXPECT_EQ(drainTempStream(err), "");
  // A parse without --ranking forgets the earlier option, so the next call falls back to the
  // environment.
  parse({});
  err = std::tmpfile();
  EXPECT_TRUE(chooseRanking("http://environment.example", err));
  EXPECT_STREQ(rankingHost, "environment.example");
  EXPECT_STREQ(rankingPageUrl, "http://environment.example/home/vendolin/ranking.html");
  // An address without a port sets 0, so the 8080 chosen earlier must not linger.
  EXPECT_EQ(rankingPort, 0);
  err = std::tmpfile();
  // Without the scheme the value is refused, and the message quotes it and names the variable it
  // came from.
  EXPECT_FALSE(chooseRanking("environment.example", err));
  std::string said = drainTempStream(err);
  EXPECT_EQ(said, "nubilo-mini: bad NUBILO_RANKING 'environment.example' (it takes http://HOST or http://HOST:PORT)\n");
  rankingHost = savedHost;
  rankingPageUrl = savedPage;
  err = std::tmpfile();
  // Neither an empty nor a null value is an error, and both leave the restored host in place.
  EXPECT_TRUE(chooseRanking("", err)) << "empty is unset";
  EXPECT_TRUE(chooseRanking(nullptr, err));
  EXPECT_STREQ(rankingHost, savedHost);
  std::fclose(err);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// errorPart is text that the error line has to contain.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* errorPart;
};

class BadUsage : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadUsage, IsOneLineNamingTheProblemWithExitTwo) {
  Parsed p = parse(GetParam().args);
  EXPECT_EQ(p.result, OPTIONS_BAD_USAGE);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // check.
  EXPECT_EQ(p.err.rfind("nubilo-mini: ", 0), 0u) << p.err;
  EXPECT_NE(p.err.find(GetParam().errorPart), std::string::npos) << p.err;
}

// In UnknownAfterGood the help text must not appear even though --help comes first, so a later
// mistake has to be found before anything is printed. HugeName looks for just a few of its 200
// letters, which leaves room for shortening the name. Port 65536 is one above the largest 16-bit
// port.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUsage,
    ::testing::Values(BadCase{"Unknown", {"--frobnicate"}, "'--frobnicate'"},
                      BadCase{"Positional", {"extra"}, "'extra'"},
                      BadCase{"SingleDash", {"-x"}, "'-x'"},
                      BadCase{"FlagWithValue", {"--version=2"}, "--version"},
                      BadCase{"HugeName", {std::string(200, 'x')}, "xxxx"},
                      BadCase{"UnknownAfterGood", {"--help", "--nope"}, ""},
                      BadCase{"ReplayWithoutFile", {"--replay"}, "--replay"},
                      BadCase{"ReplayEmpty", {"--replay="}, "--replay"},
                      BadCase{"ScaleZero", {"--scale", "0"}, "bad value '0' for --scale"},
                      BadCase{"ScaleSeven", {"--scale=7"}, "'7' for --scale (it takes 1, 2, 3, 4, 5 or 6)"},
                      BadCase{"ScaleNotANumber", {"--scale", "2x"}, "'2x'"},
                      BadCase{"ScaleSigned", {"--scale", "+2"}, "'+2'"},
                      BadCase{"ScaleEmpty", {"--scale="}, "--scale"},
                      BadCase{"ScaleMissing", {"--scale"}, "--scale needs a value N"},
                      BadCase{"FullscreenWithValue", {"--fullscreen=yes"}, "--fullscreen"},
                      BadCase{"RankingWithoutScheme", {"--ranking", "example.org"}, "http://HOST:PORT"},
                      BadCase{"RankingWithAPath", {"--ranking=http://example.org/x"}, "'http://example.org/x'"},
                      BadCase{"RankingPortTooBig", {"--ranking", "http://h:65536"}, "--ranking"},
                      BadCase{"RankingMissing", {"--ranking"}, "--ranking needs a value URL"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST(Options, ReplayTakesAFileAndHelpNamesIt) {
  for (const auto& args : {std::vector<std::string>{"--replay", "game.replay"},
                           std::vector<std::string>{"--replay=game.replay"}}) {
    Parsed p = parse(args);
    EXPECT_EQ(p.result, OPTIONS_RUN) << p.err;
    ASSERT_NE(replayOption, nullptr);
    EXPECT_STREQ(replayOption, "game.replay");
  }
  // Each parse starts afresh: without --replay the pointer goes back to null and does not keep the
  // file of the parse before.
  EXPECT_EQ(parse({}).result, OPTIONS_RUN);
  EXPECT_EQ(replayOption, nullptr);
  EXPECT_NE(parse({"--help"}).out.find("--replay FILE"), std::string::npos);
}

// A recording that cannot be shown is refused before any window opens: with
// no display the program would otherwise end with 1.
TEST(Options, ExecutableRefusesAMissingOrMalformedRecordingWithTwo) {
  const char* build = std::getenv("NUBILO_BUILD_DIR");
  // The tests that run the executable need this variable; without it they fail here and do not
  // skip.
  ASSERT_NE(build, nullptr);
  const std::string exe = std::string(build) + "/nubilo-mini";
  ScratchDir dir;
  ASSERT_TRUE(makeScratchDir(&dir, "nubilo-badreplay"));
  const std::string folder = dir.path;
  std::ofstream(folder + "/bad.replay") << "# seed 1 score 0\n1 2 0\n1 2\n";
  std::ofstream(folder + "/headless.replay") << "1 2 0\n";
  const struct {
    const char* arg;
    const char* says;
  } cases[] = {{"missing.replay", "cannot open missing.replay"},
               {"bad.replay", "bad.replay: line 3"},
               {"headless.replay", "headless.replay: line 1"},
               {"best", "replays/best.replay"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    // The file names are relative, hence the cd into the scratch directory. The made-up video
    // driver rules out a window, and a program that hung would be stopped after 20 seconds with
    // timeout's own status 124, failing the check for 2.
    const std::string cmd = "cd '" + folder + "' && SDL_VIDEODRIVER=nonexistent timeout 20 '" + exe + "' --replay " +
                            c.arg + " >out.txt 2>err.txt";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code, so a normal exit has to be
    // confirmed before the code is taken out of it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(folder + "/err.txt");
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // For "best" the message must name replays/best.replay: the word is a shorthand for that path,
    // which does not exist in the scratch directory.
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

struct WindowCase {
  const char* name;
  std::vector<std::string> args;
  int32_t scale;
  bool fullscreen;
};

class WindowOptions : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowOptions, SetTheScaleAndFullscreen) {
  const WindowCase& c = GetParam();
  Parsed p = parse(c.args);
  EXPECT_EQ(p.result, OPTIONS_RUN) << p.err;
  // Both are globals written by the parse, so it must also put the defaults back: Fullscreen
  // expects scale 1 even when the case with scale 6 ran before it in the same process.
  EXPECT_EQ(windowScale, c.scale);
  EXPECT_EQ(startFullscreen, c.fullscreen);
}

// The two options work in either combination, and a repeated --scale is no error: 4 followed by 2
// gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOptions,
    ::testing::Values(WindowCase{"Classic", {}, 1, false}, WindowCase{"ScaleOne", {"--scale", "1"}, 1, false},
                      WindowCase{"ScaleTwo", {"--scale", "2"}, 2, false},
                      WindowCase{"ScaleSixWithEquals", {"--scale=6"}, 6, false},
                      WindowCase{"Fullscreen", {"--fullscreen"}, 1, true},
                      WindowCase{"Both", {"--fullscreen", "--scale", "3"}, 3, true},
                      WindowCase{"LastScaleWins", {"--scale", "4", "--scale", "2"}, 2, false}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// The real program answers before it opens anything.
TEST(Options, ExecutableExitsWithTwoOnAnUnknownOptionOrABadRanking) {
  const char* build = std::getenv("NUBILO_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  std::string exe = std::string(build) + "/nubilo-mini";
  // The environment text is placed before the program as a shell assignment. In the last case the
  // variable is good and the option has port 0, so exit code 2 shows that a bad option is not
  // quietly replaced by the environment's value.
  const struct {
    const char* environment;
    const char* args;
  } cases[] = {{"", "--nope"},
               {"", "--ranking example.org"},
               {"NUBILO_RANKING=example.org", ""},
               {"NUBILO_RANKING=http://ok.example", "--ranking http://h:0"}};
  for (const auto& c : cases) {
    // This shorter form is only the label for failure messages; cmd below is what runs, with its
    // output thrown away because just the exit code matters here.
    std::string command = std::string(c.environment) + " " + c.args;
    std::string cmd = std::string("SDL_VIDEODRIVER=nonexistent ") + c.environment + " timeout 20 '" + exe + "' " +
                      c.args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 2) << command;
  }
}

}  // namespace
