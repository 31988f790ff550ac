// --user-folder: where the folder is, the default effects found beside the
// binary, copied in only where missing, and the folder made current.
#include "shell/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/shell/temp_stream.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A path that cannot be opened reads as an empty string instead of failing, so a comparison with
// known non-empty text also shows that the file exists.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent directories first, so a test can name a deep path in an empty tree. An existing
// file is overwritten, and the temporary stream closes at the end of its statement, so the text is
// readable at once.
void writeAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A null pointer is a variable that is not set, as getenv reports it; "" is one that is set but
// empty. Both must fall through to the next choice.
struct PathCase {
  const char* xdg;
  const char* home;
  const char* expected;
};

TEST(UserFolder, PathFollowsXdgDataHomeThenHome) {
  // XDG_DATA_HOME wins only as an absolute path: "relative/data" is passed over and HOME gives
  // /home/p/.local/share/nubilo-mini. With neither usable the result is empty, which
  // enterUserFolder refuses.
  const PathCase cases[] = {
      {"/data", "/home/p", "/data/nubilo-mini"},
      {nullptr, "/home/p", "/home/p/.local/share/nubilo-mini"},
      {"", "/home/p", "/home/p/.local/share/nubilo-mini"},
      {"relative/data", "/home/p", "/home/p/.local/share/nubilo-mini"},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  for (const PathCase& c : cases) {
    // A std::string cannot be built from a null pointer, so unset variables are spelled out here.
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(userFolderPath(c.xdg, c.home), c.expected);
  }
}

class UserFolderFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(enterScratchDir(&scratch, "user_folder_test")); }
  void TearDown() override { EXPECT_TRUE(leaveScratchDir(&scratch)); }
  std::string at(const std::string& rel) { return scratch.path + "/" + rel; }
  // An installed tree: bin/nubilo-mini and the three defaults.
  std::string installDefaults() {
    // Each effect holds its own name as its content, so a copy that lands under the wrong name
    // shows up when read back.
    for (const char* name : {"j.wav", "b.wav", "y.wav"}) writeAll(at("usr/share/nubilo-mini/") + name, name);
    writeAll(at("usr/bin/nubilo-mini"), "");
    return at("usr/share/nubilo-mini");
  }
  ScratchDir scratch;
};

TEST_F(UserFolderFiles, DefaultsAreFoundBesideAnInstalledOrABuildTreeBinary) {
  installDefaults();
  // Compares the directories themselves, so the returned path may be spelled differently, for
  // example through "..".
  EXPECT_TRUE(fs::equivalent(defaultEffectsFolder(at("usr/bin/nubilo-mini")), at("usr/share/nubilo-mini")));
  // j.wav alone is enough for the build tree's sounds folder to be accepted.
  writeAll(at("build/sounds/j.wav"), "j");
  EXPECT_EQ(defaultEffectsFolder(at("build/nubilo-mini")), at("build/sounds"));
  EXPECT_EQ(defaultEffectsFolder(at("elsewhere/nubilo-mini")), "");
  // A bare program name has no directory to search beside, so no folder comes back.
  EXPECT_EQ(defaultEffectsFolder("nubilo-mini"), "");
}

TEST_F(UserFolderFiles, MadeWithItsParentsFilledWithTheDefaultsAndEntered) {
  std::string defaults = installDefaults();
  std::string folder = at("home/.local/share/nubilo-mini");
  // Stands in for stderr. drainTempStream closes it, so every call to enterUserFolder needs a new
  // one.
  FILE* err = std::tmpfile();
  ASSERT_TRUE(enterUserFolder(folder, defaults, err));
  EXPECT_EQ(drainTempStream(err), "");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), folder));
  for (const char* name : {"j.wav", "b.wav", "y.wav"}) EXPECT_EQ(readAll(folder + "/" + name), name);
  // Nothing but the three effects: no temporary copies left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  struct stat st;
  ASSERT_EQ(stat(at("home/.local").c_str(), &st), 0);
  // The mask keeps the group and other permission bits: mode 0700 leaves 0, while 0755 would leave
  // 055 and fail.
  EXPECT_EQ(st.st_mode & 077, 0u) << "parents made for the XDG folder are private";
}

TEST_F(UserFolderFiles, ThePlayersOwnFilesAreNeverReplaced) {
  std::string defaults = installDefaults();
  std::string folder = at("data/nubilo-mini");
  writeAll(folder + "/j.wav", "my own jump");
  writeAll(folder + "/NB.dat", "1234");
  // The link's target does not exist, so a check that follows links would take b.wav for missing.
  // The directory entry itself has to count as the player's file.
  ASSERT_EQ(symlink("/nonexistent/b.wav", (folder + "/b.wav").c_str()), 0);
  FILE* err = std::tmpfile();
  ASSERT_TRUE(enterUserFolder(folder, defaults, err));
  EXPECT_EQ(drainTempStream(err), "");
  EXPECT_EQ(readAll(folder + "/j.wav"), "my own jump");
  EXPECT_EQ(readAll(folder + "/NB.dat"), "1234");
  // Looks at the link and not through it, since reading a dangling link would only give empty
  // text.
  EXPECT_EQ(fs::read_symlink(folder + "/b.wav"), "/nonexistent/b.wav");
  // The one effect the player lacked is still filled in beside the files that were kept.
  EXPECT_EQ(readAll(folder + "/y.wav"), "y.wav");
}

TEST_F(UserFolderFiles, MissingDefaultsAreOneLineAndTheGameGoesOn) {
  std::string defaults = installDefaults();
  fs::remove(defaults + "/b.wav");
  std::string folder = at("data/nubilo-mini");
  FILE* err = std::tmpfile();
  ASSERT_TRUE(enterUserFolder(folder, defaults, err));
  std::string text = drainTempStream(err);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("b.wav"), std::string::npos) << text;
  EXPECT_EQ(text.find("j.wav"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(folder + "/b.wav"));

  // Second run on the same folder, now with no defaults folder at all: b.wav is still missing, and
  // that again costs one line and not the start.
  err = std::tmpfile();
  ASSERT_TRUE(enterUserFolder(folder, "", err));
  text = drainTempStream(err);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(UserFolderFiles, AFolderThatCannotBeMadeFailsWithOneLine) {
  writeAll(at("file"), "in the way");
  // The first path has a regular file as its parent; the empty one is what userFolderPath returns
  // when no variable is usable.
  for (const std::string& folder : {at("file/nubilo-mini"), std::string()}) {
    SCOPED_TRACE(folder);
    FILE* err = std::tmpfile();
    EXPECT_FALSE(enterUserFolder(folder, "", err));
    std::string text = drainTempStream(err);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("nubilo-mini: ", 0), 0u) << text;
  }
  // A failed call leaves the working directory where it was.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), scratch.path));
}

// A file where the folder (or one of its parents) should be is named, not
// reported as "File exists".
TEST_F(UserFolderFiles, AFileInThePlaceOfTheFolderIsSaidToBeOne) {
  writeAll(at("file"), "in the way");
  // Both messages blame the same path: in the first case it is the folder itself, in the second
  // its parent.
  for (const std::string& folder : {at("file"), at("file/nubilo-mini")}) {
    FILE* err = std::tmpfile();
    EXPECT_FALSE(enterUserFolder(folder, "", err));
    std::string text = drainTempStream(err);
    EXPECT_EQ(text, "nubilo-mini: cannot use the folder " + folder + ": " + at("file") + " is a file, not a folder\n");
  }
}

// The real binary from the build tree: the folder is made from HOME and the
// effects come from the build's sounds/, before the display is even tried.
TEST_F(UserFolderFiles, ExecutableFillsTheFolderFromHome) {
  const char* build = std::getenv("NUBILO_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  // XDG_DATA_HOME is removed because it would win over HOME, and starting in / keeps the result
  // independent of the working directory. A hang ends in timeout's own status 124, which the check
  // for 1 rejects.
  std::string cmd = "cd / && env -u XDG_DATA_HOME HOME='" + scratch.path +
                    "' SDL_VIDEODRIVER=nonexistent timeout 20 '" + build +
                    "/nubilo-mini' --user-folder >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "no display";
  for (const char* name : {"j.wav", "b.wav", "y.wav"}) {
    EXPECT_EQ(readAll(at(".local/share/nubilo-mini/") + name), readAll(std::string(build) + "/sounds/" + name))
        << name;
  }
}

}  // namespace
