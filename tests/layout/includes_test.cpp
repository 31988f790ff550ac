// What each part of the game may reach through its includes, followed
// transitively through the project's own headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path top = NUBILO_SOURCE_DIR;

// Every include of a file: project headers as paths from the top, system
// headers as "<name>".
std::vector<std::string> includesOf(const std::string& file) {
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

// Everything a folder's sources reach, with the file that first reached it.
std::set<std::string> reachedFrom(const std::string& folder, std::vector<std::string>* trail) {
  std::set<std::string> seen;
  std::vector<std::string> todo;
  for (const auto& entry : fs::directory_iterator(top / folder)) {
    if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") {
      todo.push_back(folder + "/" + entry.path().filename().string());
    }
  }
  while (!todo.empty()) {
    std::string file = todo.back();
    todo.pop_back();
    for (const std::string& inc : includesOf(file)) {
      if (!seen.insert(inc).second) continue;
      trail->push_back(file + " -> " + inc);
      if (inc[0] != '<' && fs::exists(top / inc)) todo.push_back(inc);
    }
  }
  return seen;
}

std::vector<std::string> offending(const std::string& folder, const std::vector<std::string>& banned) {
  std::vector<std::string> trail;
  reachedFrom(folder, &trail);
  std::vector<std::string> bad;
  for (const std::string& step : trail) {
    std::string inc = step.substr(step.find(" -> ") + 4);
    for (const std::string& prefix : banned) {
      if (inc.rfind(prefix, 0) == 0) bad.push_back(step);
    }
  }
  return bad;
}

TEST(Includes, TheRulesReachNoPlatformShellOrSdl) {
  std::vector<std::string> trail;
  std::set<std::string> reached = reachedFrom("world", &trail);
  EXPECT_TRUE(reached.count("world/world.h")) << "the scan found the world's own header";
  EXPECT_EQ(offending("world", {"platform/", "shell/", "<SDL", "<SDL2/"}), std::vector<std::string>{});
}

TEST(Includes, TheRankingClientReachesNoFrontEnd) {
  EXPECT_EQ(offending("ranking", {"frontend/", "shell/"}), std::vector<std::string>{});
}

TEST(Includes, ThePlatformReachesNoGameHeader) {
  EXPECT_EQ(offending("platform", {"shell/", "world/", "display/", "frontend/", "ranking/", "audio/",
                                   "resources/"}),
            std::vector<std::string>{});
}

}  // namespace
