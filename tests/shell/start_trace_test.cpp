// The start-up trace: one line, written once, its steps in the order they ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/start_trace.h"

namespace {

TEST(StartTrace, OneLineAtTheFirstTitleFrameAndNeverAgain) {
  std::string path = testing::TempDir() + "nubilo-start-trace-" + std::to_string(getpid()) + ".txt";
  std::remove(path.c_str());
  setenv("NUBILO_START_TRACE", path.c_str(), 1);
  traceStartStep("window");
  traceStartStep("font");
  traceFirstTitleFrame();
  std::ifstream in(path);
  std::string line, extra;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_FALSE(std::getline(in, extra));
  std::istringstream words(line);
  std::string first, window, font;
  long long total = -1, windowAt = -1, fontAt = -1;
  words >> first >> total >> window >> windowAt >> font >> fontAt;
  EXPECT_EQ(first, "first-title-frame");
  EXPECT_EQ(window, "window");
  EXPECT_EQ(font, "font");
  EXPECT_GE(windowAt, 0);
  EXPECT_LE(windowAt, fontAt);
  EXPECT_LE(fontAt, total);

  // Later title screens are not the first frame.
  std::remove(path.c_str());
  traceFirstTitleFrame();
  EXPECT_FALSE(std::ifstream(path).good());
  unsetenv("NUBILO_START_TRACE");
}

}  // namespace
