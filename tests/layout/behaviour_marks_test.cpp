// Every behaviour docs/behaviour.md keeps on purpose is marked where the code
// keeps it, and every mark names an entry there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path top = NUBILO_SOURCE_DIR;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BehaviourMarks, EachKeptEntryIsMarkedAndEachMarkNamesAnEntry) {
  const std::string notes = readAll(top / "docs/behaviour.md");
  const size_t kept = notes.find("## Kept on purpose");
  ASSERT_NE(kept, std::string::npos);
  std::set<std::string> entries;
  // A list item whose bold name ends in a full stop is an entry. The stop is left out of the name,
  // so a mark has to quote the name without it.
  static const std::regex entry(R"(\n- \*\*([^*]+)\.\*\*)");
  // The section runs on to the end of the notes, so list items under later headings count too.
  const std::string section = notes.substr(kept);
  for (std::sregex_iterator it(section.begin(), section.end(), entry), end; it != end; ++it) entries.insert((*it)[1]);
  ASSERT_GE(entries.size(), 5u) << "the entries are named in bold";

  std::set<std::string> marked;
  // The raw string needs its own delimiter, because the pattern contains a bracket followed by a
  // quote, which would end a plain one.
  static const std::regex mark(R"re(Kept on purpose: docs/behaviour\.md, "([^"]+)")re");
  for (const char* folder : {"shell", "frontend", "display", "world", "audio", "ranking", "view", "resources",
                             "platform", "encoding", "server", "tools"}) {
    // Throws when a folder does not exist, so this list has to follow the source tree.
    for (const auto& file : fs::recursive_directory_iterator(top / folder)) {
      if (!file.is_regular_file()) continue;
      const std::string text = readAll(file.path());
      for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it) {
        marked.insert((*it)[1]);
        EXPECT_TRUE(entries.count((*it)[1])) << file.path() << " names no entry: " << (*it)[1];
      }
    }
  }
  // The other direction: an entry whose last mark went away with its code fails here.
  for (const std::string& name : entries) EXPECT_TRUE(marked.count(name)) << "no mark for \"" << name << "\"";
}

}  // namespace
