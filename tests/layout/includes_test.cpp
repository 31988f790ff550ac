// What each part of the game may reach through its includes, followed
// transitively through the project's own headers.
#include <gtest/gtest.h>

#include <cstdio>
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

TEST(Includes, TheRulesReachOnlyTheirOwnHeadersAndTheStandardLibrary) {
  std::vector<std::string> trail;
  reachedFrom("world", &trail);
  std::vector<std::string> bad;
  for (const std::string& step : trail) {
    std::string inc = step.substr(step.find(" -> ") + 4);
    if (inc.rfind("world/", 0) == 0 && fs::exists(top / inc)) continue;
    if (standardHeaders.count(inc)) continue;
    bad.push_back(step);
  }
  EXPECT_EQ(bad, std::vector<std::string>{});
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

TEST(Includes, TheRankingClientReachesNoFrontEnd) {
  EXPECT_EQ(offending("ranking", {"frontend/", "shell/"}), std::vector<std::string>{});
}

TEST(Includes, ThePlatformReachesNoGameHeader) {
  EXPECT_EQ(offending("platform", {"shell/", "world/", "display/", "frontend/", "ranking/", "audio/",
                                   "resources/"}),
            std::vector<std::string>{});
}

}  // namespace
