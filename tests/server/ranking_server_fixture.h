// A test with its own ranking server (lighttpd and the CGI programs), started
// afresh for each case and checked for sanitizer reports when it stops.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "lighttpd_runner.h"

class RankingServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(startRankingServer(&server, &error)) << error;
  }
  void TearDown() override {
    EXPECT_EQ(sanitizerReports(server), "");
    stopRankingServer(&server);
  }

  RankingServer server{};
};
