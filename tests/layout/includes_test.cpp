// What each part of the game may reach through its includes, followed
// transitively through the project's own headers. The rules take the top of
// a tree, so that they can be shown to catch a planted include.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The game's folders; tests, tools, benchmarks and the server stand outside.
const std::vector<std::string> gameFolders = {"shell",     "frontend", "display",  "world",   "audio",
                                              "ranking",   "view",     "resources", "platform", "encoding"};

// Every include of a file: project headers as paths from the top, system
// headers as "<name>".
std::vector<std::string> includesOf(const fs::path& top, const std::string& file) {
  static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> found;
  std::ifstream in(top / file);
  std::string text;
  std::smatch m;
  while (std::getline(in, text)) {
    if (!std::regex_search(text, m, line)) continue;
    found.push_back(m[1] == "<" ? "<" + m[2].str() + ">" : m[2].str());
  }
  return found;
}

// The sources and headers of a folder and its subfolders, as paths from the top.
std::vector<std::string> filesUnder(const fs::path& top, const std::string& folder) {
  std::vector<std::string> files;
  if (!fs::is_directory(top / folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
    const fs::path& p = entry.path();
    if (p.extension() == ".cpp" || p.extension() == ".h") files.push_back(fs::relative(p, top).string());
  }
  return files;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// Every step "file -> include" that a folder's sources reach.
std::vector<std::string> trailFrom(const fs::path& top, const std::string& folder) {
  std::set<std::string> seen;
  std::vector<std::string> todo = filesUnder(top, folder), trail;
  while (!todo.empty()) {
    std::string file = todo.back();
    todo.pop_back();
    for (const std::string& inc : includesOf(top, file)) {
      if (!seen.insert(file + " -> " + inc).second) continue;
      trail.push_back(file + " -> " + inc);
      if (inc[0] != '<' && fs::exists(top / inc) && !seen.count(inc)) {
        seen.insert(inc);
        todo.push_back(inc);
      }
    }
  }
  return trail;
}

std::string reached(const std::string& step) { return step.substr(step.find(" -> ") + 4); }

// Steps of a folder's trail to a project header outside the allowed folders.
std::vector<std::string> outsideOf(const fs::path& top, const std::string& folder,
                                   const std::set<std::string>& allowed) {
  std::vector<std::string> bad;
  for (const std::string& step : trailFrom(top, folder)) {
    const std::string inc = reached(step);
    if (inc[0] == '<') continue;
    const std::string to = folderOf(inc);
    if (!allowed.count(to)) bad.push_back(step);
  }
  return bad;
}

// The headers of the C++ standard library (the C ones by their <cname> names).
const std::set<std::string> standardHeaders = {
    "<algorithm>", "<any>", "<array>", "<atomic>", "<bit>", "<bitset>", "<cassert>", "<cctype>", "<cerrno>",
    "<cfloat>", "<charconv>", "<chrono>", "<cinttypes>", "<climits>", "<clocale>", "<cmath>", "<compare>",
    "<complex>", "<concepts>", "<csetjmp>", "<csignal>", "<cstdarg>", "<cstddef>", "<cstdint>", "<cstdio>",
    "<cstdlib>", "<cstring>", "<ctime>", "<cuchar>", "<cwchar>", "<cwctype>", "<deque>", "<exception>",
    "<execution>", "<filesystem>", "<format>", "<forward_list>", "<fstream>", "<functional>", "<initializer_list>",
    "<iomanip>", "<ios>", "<iosfwd>", "<iostream>", "<istream>", "<iterator>", "<limits>", "<list>", "<locale>",
    "<map>", "<memory>", "<memory_resource>", "<mutex>", "<new>", "<numbers>", "<numeric>", "<optional>",
    "<ostream>", "<queue>", "<random>", "<ranges>", "<ratio>", "<regex>", "<scoped_allocator>", "<set>",
    "<source_location>", "<span>", "<sstream>", "<stack>", "<stdexcept>", "<string>", "<string_view>",
    "<system_error>", "<thread>", "<tuple>", "<type_traits>", "<typeindex>", "<typeinfo>", "<unordered_map>",
    "<unordered_set>", "<utility>", "<valarray>", "<variant>", "<vector>", "<version>"};

// Steps of the rules' trail to anything but their own headers and the standard library.
std::vector<std::string> rulesOutsideThemselves(const fs::path& top) {
  std::vector<std::string> bad;
  for (const std::string& step : trailFrom(top, "world")) {
    const std::string inc = reached(step);
    if (inc.rfind("world/", 0) == 0 && fs::exists(top / inc)) continue;
    if (standardHeaders.count(inc)) continue;
    bad.push_back(step);
  }
  return bad;
}

// Steps of the game's folders, platform/ aside, to SDL, X11, FluidSynth or fontconfig.
std::vector<std::string> systemHeadersOutsidePlatform(const fs::path& top) {
  static const std::regex banned(R"(^<(SDL|X11/|fluidsynth|fontconfig/))");
  std::set<std::string> bad;
  for (const std::string& folder : gameFolders) {
    if (folder == "platform") continue;
    for (const std::string& step : trailFrom(top, folder)) {
      if (std::regex_search(reached(step), banned)) bad.insert(step);
    }
  }
  return std::vector<std::string>(bad.begin(), bad.end());
}

// Includes of a seam header (*_testing.h) from game code outside the seam's own folder.
std::vector<std::string> seamsReachedByTheGame(const fs::path& top) {
  std::vector<std::string> bad;
  for (const std::string& folder : gameFolders) {
    for (const std::string& file : filesUnder(top, folder)) {
      for (const std::string& inc : includesOf(top, file)) {
        if (inc.size() < 10 || inc.compare(inc.size() - 10, 10, "_testing.h") != 0) continue;
        if (fs::path(inc).parent_path() != fs::path(file).parent_path()) bad.push_back(file + " -> " + inc);
      }
    }
  }
  return bad;
}

// A circle of folders, by their direct includes ("a -> b -> a"); empty when there is none.
std::string folderCycle(const fs::path& top) {
  std::map<std::string, std::set<std::string>> edges;
  for (const std::string& folder : gameFolders) {
    for (const std::string& file : filesUnder(top, folder)) {
      for (const std::string& inc : includesOf(top, file)) {
        if (inc[0] == '<' || !fs::exists(top / inc)) continue;
        const std::string to = folderOf(inc);
        if (to != folder) edges[folder].insert(to);
      }
    }
  }
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::string cycle;
  auto visit = [&](auto& self, const std::string& f) -> bool {
    state[f] = 1;
    path.push_back(f);
    for (const std::string& to : edges[f]) {
      if (state[to] == 1) {
        for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it) cycle += *it + " -> ";
        cycle += to;
        return true;
      }
      if (state[to] == 0 && self(self, to)) return true;
    }
    path.pop_back();
    state[f] = 2;
    return false;
  };
  for (const std::string& f : gameFolders) {
    if (state[f] == 0 && visit(visit, f)) return cycle;
  }
  return "";
}

const fs::path source = NUBILO_SOURCE_DIR;

TEST(Includes, TheRulesReachNothingOutsideTheRules) {
  EXPECT_FALSE(trailFrom(source, "world").empty()) << "the scan found the rules' own includes";
  EXPECT_EQ(rulesOutsideThemselves(source), std::vector<std::string>{});
}

// Two worlds step independently only if the rules write nothing but the
// World they are given: their library defines no data or bss symbol at all.
TEST(RulesState, TheWorldLibraryKeepsNoVariableOfItsOwn) {
  const std::string command = std::string("nm -C --defined-only '") + NUBILO_WORLD_LIBRARY + "' 2>&1";
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::vector<std::string> writable;
  int lines = 0;
  char line[1024];
  while (std::fgets(line, sizeof line, nm)) {
    ++lines;
    // "ADDRESS TYPE NAME": b/B bss, d/D initialised data.
    char address[64], type[8];
    if (std::sscanf(line, "%63s %7s", address, type) == 2 && std::string("bBdD").find(type[0]) != std::string::npos &&
        type[1] == '\0')
      writable.push_back(line);
  }
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_GT(lines, 10) << "nm listed the library";
  EXPECT_EQ(writable, std::vector<std::string>{});
}

TEST(Includes, ThePlatformReachesNoGameHeader) {
  EXPECT_EQ(outsideOf(source, "platform", {"platform", "encoding"}), std::vector<std::string>{});
  EXPECT_EQ(outsideOf(source, "encoding", {"encoding"}), std::vector<std::string>{});
}

TEST(Includes, OnlyTheShellReachesTheShell) {
  for (const std::string& folder : gameFolders) {
    if (folder == "shell") continue;
    std::set<std::string> allowed(gameFolders.begin(), gameFolders.end());
    allowed.erase("shell");
    EXPECT_EQ(outsideOf(source, folder, allowed), std::vector<std::string>{}) << folder;
  }
}

TEST(Includes, TheRankingClientReachesNoFrontEnd) {
  EXPECT_EQ(outsideOf(source, "ranking", {"ranking", "platform", "encoding"}), std::vector<std::string>{});
}

TEST(Includes, OnlyThePlatformReachesSdlX11FluidSynthOrFontconfig) {
  EXPECT_EQ(systemHeadersOutsidePlatform(source), std::vector<std::string>{});
}

TEST(Includes, SeamsStayWithTheirCodeAndTheTests) {
  EXPECT_EQ(seamsReachedByTheGame(source), std::vector<std::string>{});
}

TEST(Includes, NoFolderCircle) { EXPECT_EQ(folderCycle(source), ""); }

// The same rules over a small tree with one planted include each.
class Planted : public ::testing::Test {
 protected:
  ScratchDir dir;
  fs::path top;
  void SetUp() override {
    ASSERT_TRUE(makeScratchDir(&dir, "nubilo-layout"));
    top = dir.path;
    put("world/world.h", "#include <cstdint>\n");
    put("world/step.cpp", "#include \"world/world.h\"\n");
    put("display/draw.h", "#include \"world/world.h\"\n#include \"platform/video.h\"\n");
    put("platform/video.h", "#include <cstdint>\n");
    put("platform/video.cpp", "#include \"platform/video.h\"\n#include <SDL.h>\n");
    put("shell/main.cpp", "#include \"display/draw.h\"\n");
  }
  void put(const std::string& file, const std::string& text) {
    fs::create_directories((top / file).parent_path());
    std::ofstream(top / file) << text;
  }
};

TEST_F(Planted, TheCleanTreePasses) {
  EXPECT_EQ(rulesOutsideThemselves(top), std::vector<std::string>{});
  EXPECT_EQ(outsideOf(top, "platform", {"platform", "encoding"}), std::vector<std::string>{});
  EXPECT_EQ(systemHeadersOutsidePlatform(top), std::vector<std::string>{});
  EXPECT_EQ(folderCycle(top), "");
}

TEST_F(Planted, AFrontEndHeaderInTheRulesIsCaught) {
  put("frontend/title.h", "#include <cstdint>\n");
  put("world/step.cpp", "#include \"world/world.h\"\n#include \"frontend/title.h\"\n");
  EXPECT_EQ(rulesOutsideThemselves(top), std::vector<std::string>{"world/step.cpp -> frontend/title.h"});
}

TEST_F(Planted, ASystemHeaderInTheRulesIsCaught) {
  put("world/world.h", "#include <cstdint>\n#include <unistd.h>\n");
  EXPECT_EQ(rulesOutsideThemselves(top), std::vector<std::string>{"world/world.h -> <unistd.h>"});
}

TEST_F(Planted, SdlReachedThroughAHeaderIsCaught) {
  put("platform/video.h", "#include <SDL.h>\n");
  EXPECT_EQ(systemHeadersOutsidePlatform(top), std::vector<std::string>{"platform/video.h -> <SDL.h>"});
}

TEST_F(Planted, AGameHeaderInThePlatformIsCaught) {
  put("platform/video.cpp", "#include \"platform/video.h\"\n#include \"display/draw.h\"\n");
  EXPECT_FALSE(outsideOf(top, "platform", {"platform", "encoding"}).empty());
}

TEST_F(Planted, ASeamIncludedByTheGameIsCaught) {
  put("platform/video_testing.h", "#include \"platform/video.h\"\n");
  put("platform/video.cpp", "#include \"platform/video.h\"\n#include \"platform/video_testing.h\"\n");
  EXPECT_EQ(seamsReachedByTheGame(top), std::vector<std::string>{});
  put("shell/main.cpp", "#include \"platform/video_testing.h\"\n");
  EXPECT_EQ(seamsReachedByTheGame(top), std::vector<std::string>{"shell/main.cpp -> platform/video_testing.h"});
}

TEST_F(Planted, AFolderCircleIsCaught) {
  put("platform/video.cpp", "#include \"platform/video.h\"\n#include \"shell/app.h\"\n");
  put("shell/app.h", "#include <cstdint>\n");
  EXPECT_EQ(folderCycle(top), "shell -> display -> platform -> shell");
}

}  // namespace
