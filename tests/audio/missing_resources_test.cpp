// Start-up with one of the built-in pieces missing. This program supplies
// its own findResource, which hides one name and serves the real table otherwise.
#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>

#include "audio/music.h"
#include "capture.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "resources/resources.h"

// Null hides nothing. The name is matched without regard to case or resource type, and TearDown
// clears it so that the next case sees the whole table.
static const char* hidden = nullptr;

bool findResource(const char* type, const char* name, ResourceData* out) {
  if (!type || !name || (hidden && strcasecmp(name, hidden) == 0)) return false;
  // The table ends at the entry whose type is null. `out` may be null when the caller only asks
  // whether the piece exists.
  for (const ResourceEntry* e = resourceTable; e->type; ++e) {
    if (strcasecmp(e->type, type) == 0 && strcasecmp(e->name, name) == 0) {
      if (out) *out = {e->data, e->size};
      return true;
    }
  }
  return false;
}

namespace {

struct MissingCase {
  const char* name;
  const char* hide;
  bool jingle, music;  // which pieces are there after start-up
};

std::ostream& operator<<(std::ostream& o, const MissingCase& c) { return o << c.name; }

class MissingResource : public testing::TestWithParam<MissingCase> {
 protected:
  // The segments go first, while the performance they are stopped on still exists.
  void TearDown() override {
    releaseSegments();
    releaseMusic();
    clockScriptEnd();
    hidden = nullptr;
  }
};

// Hiding the start sound leaves both pieces unloaded, although the music is in the table, because
// loading stops there. Hiding the music keeps the start sound, yet loadMusic still answers false.
TEST_P(MissingResource, StartUpStopsAtTheFirstMissingPieceAndGamesStillStart) {
  const MissingCase& c = GetParam();
  hidden = c.hide;
  std::string capture = capturePath(".raw");
  useDiskAudio(capture, 1);
  firstStart = 1;
  ASSERT_TRUE(initMusic());
  EXPECT_EQ(loadMusic(), c.jingle && c.music);
  EXPECT_EQ(startSegment != nullptr, c.jingle);
  EXPECT_EQ(musicSegment != nullptr, c.music);
  clockScriptBegin(0);
  startGameMusic();
  // The scripted clock counts the 500 ms and 100 ms waits whether or not the pieces exist, so a
  // second start ends at 1200.
  EXPECT_EQ(clockNow(), 600u);
  EXPECT_EQ(startSegmentState != nullptr, c.jingle);
  EXPECT_EQ(musicSegmentState != nullptr, c.music);
  stopGameMusic();
  // The second start takes the path of later games, since the first one clears firstStart.
  startGameMusic();
  EXPECT_EQ(clockNow(), 1200u);
  std::remove(capture.c_str());  // nothing here listens to it
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingResource,
                         testing::Values(MissingCase{"Nothing", nullptr, true, true},
                                         MissingCase{"StartSound", "start.wav", false, false},
                                         MissingCase{"Music", "sample.mid", true, false}),
                         [](const testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

}  // namespace
