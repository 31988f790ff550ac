// The game music from its rendering in the cache folder: a first start plays
// live and makes it, later plays stream it and sound as the live voice did, a
// whole one spares reading the soundfont, a broken one is made again and
// never played. Every test has a cache folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/music.h"
#include "capture.h"
#include "platform/audio.h"
#include "platform/music_render.h"

namespace {

constexpr uint64_t rate = 44100;
// Turns a time into stereo frames, cutting off any fraction: seconds(4.5) is 198450. Captures are
// interleaved, so frame n begins at index 2 * n of the sample vector.
constexpr uint64_t seconds(double s) { return static_cast<uint64_t>(s * rate); }
constexpr int renderingWaitMs = 120000;

// The trailing underscore keeps this fixture apart from the type MusicRendering, which a test of
// the derived BrokenRendering uses by its plain name.
class MusicRendering_ : public testing::Test {
 protected:
  // Lifts the "off" that an earlier TearDown leaves in the environment; with it still set, no
  // rendering would have a path.
  void SetUp() override {
    // mkdtemp writes the folder's real name over the six X's, so the pattern has to be a string of
    // our own that can change.
    std::string pattern = testing::TempDir() + "nubilo-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    cache = pattern;
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    unsetenv("NUBILO_MUSIC_CACHE");
  }
  // The music is released before its cache folder goes, and the cache is left switched off for
  // tests in the same process that don't ask for it.
  void TearDown() override {
    stop();
    std::filesystem::remove_all(cache);
    setenv("NUBILO_MUSIC_CACHE", "off", 1);
  }
  // delayMs as for useDiskAudio: 0 mixes as fast as it can.
  void start(int delayMs = 0) {
    // A failed ASSERT in here leaves only this function; the calling test runs on.
    path = capturePath(".raw");
    useDiskAudio(path, delayMs);
    ASSERT_TRUE(initMusic());
    ASSERT_TRUE(loadMusic());
    finishLoadingMusic();
  }
  // Runs a second time from TearDown when a test has already stopped or released the music.
  // Clearing the path keeps that second run from removing a capture again.
  void stop(void) {
    releaseSegments();
    releaseMusic();
    if (!path.empty()) std::remove(path.c_str());
    path.clear();
  }
  // Plays the music and answers the first frame it can have started on.
  uint64_t play(void) {
    audioSegmentSetRepeats(musicSegment, audioRepeatForever);
    // Read before the request, so the music cannot sound earlier than this frame, however long the
    // call takes.
    uint64_t at = audioMixedFrames();
    playSegment(musicSegment, &musicSegmentState, audioPlayOnBeat);
    // A request takes effect at a buffer boundary; four buffers let the play begin before the
    // caller asks for its source.
    EXPECT_TRUE(waitForMixedFrames(audioMixedFrames() + 4 * mixBuffer));
    return at;
  }
  // Answers the finished rendering, or an empty string. One still being written ends in .tmp and
  // is not counted. The folder is checked first because directory_iterator throws when it is
  // missing.
  std::string renderingFile(void) {
    std::string folder = cache + "/nubilo-mini";
    if (!std::filesystem::exists(folder)) return "";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".wav") return entry.path().string();
    return "";
  }
  std::string cache, path;
};

TEST_F(MusicRendering_, FirstStartPlaysLiveWhileTheRenderingIsMadeThenPlaysIt) {
  start();
  EXPECT_TRUE(audioSoundfontLoaded(musicPerformance));
  play();
  // Source 1 is the live synthesizer, 2 the stream from the rendering.
  EXPECT_EQ(audioMusicSource(musicPerformance), 1) << "the rendering takes far longer than a start";
  ASSERT_TRUE(audioSegmentWaitRendering(musicSegment, renderingWaitMs));
  EXPECT_NE(renderingFile(), "");
  EXPECT_EQ(audioMusicSource(musicPerformance), 1) << "a play goes on as it began";
  // Only a new play picks its source afresh, so the finished rendering is first heard here.
  play();
  EXPECT_EQ(audioMusicSource(musicPerformance), 2);
}

// Both plays begin with a fresh start of the tune: the rendering is the live
// sound, sample for sample. The live play is heard with no rendering being
// made beside it, as on every start after the first.
TEST_F(MusicRendering_, SoundsAsTheLiveVoice) {
  // This first start only fills the cache; its own capture is thrown away.
  start();
  ASSERT_TRUE(audioSegmentWaitRendering(musicSegment, renderingWaitMs));
  stop();
  std::vector<int16_t> heard[2];
  uint64_t began[2];
  for (int source = 1; source <= 2; ++source) {
    // With the cache off the music has to play live although the rendering exists. Lifting it for
    // the second round lets the same file be streamed.
    if (source == 1) setenv("NUBILO_MUSIC_CACHE", "off", 1);
    else unsetenv("NUBILO_MUSIC_CACHE");
    start();
    began[source - 1] = play();
    EXPECT_EQ(audioMusicSource(musicPerformance), source);
    // Half a second more than the four compared below, to make up for the silence before the first
    // loud frame.
    ASSERT_TRUE(waitForMixedFrames(began[source - 1] + seconds(4.5)));
    // Not stop(), which would delete the capture before it is read.
    releaseSegments();
    releaseMusic();
    heard[source - 1] = readCapture(path);
  }
  // The two plays begin at unrelated frames of their captures, so each is lined up by its first
  // frame above a level of 64.
  long a = firstLoudFrame(heard[0], began[0], frameCount(heard[0]), 64);
  long b = firstLoudFrame(heard[1], began[1], frameCount(heard[1]), 64);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // The helpers compare stretches of one buffer, so four seconds of each play are joined: live
  // from frame 0, streamed from frame 176400.
  std::vector<int16_t> both(heard[0].begin() + 2 * a, heard[0].begin() + 2 * (a + seconds(4)));
  both.insert(both.end(), heard[1].begin() + 2 * b, heard[1].begin() + 2 * (b + seconds(4)));
  int lag = 0;
  // Comparing 3.9 of the 4 seconds leaves about 4410 frames at the end, ample for a shift of up to
  // 32.
  EXPECT_GT(bestCorrelation(both, 0, seconds(4), seconds(3.9), 32, &lag), 0.9999);
  EXPECT_EQ(lag, 0);
  // Checks the loudness separately, as two sounds can agree in shape and differ in level.
  EXPECT_NEAR(rmsOf(both, 0, seconds(4)), rmsOf(both, seconds(4), seconds(8)), 0.0005);
}

TEST_F(MusicRendering_, AWholeRenderingIsPlayedWithoutReadingTheSoundfont) {
  start();
  ASSERT_TRUE(audioSegmentWaitRendering(musicSegment, renderingWaitMs));
  stop();
  start();
  EXPECT_FALSE(audioSoundfontLoaded(musicPerformance));
  uint64_t at = play();
  EXPECT_EQ(audioMusicSource(musicPerformance), 2);
  ASSERT_TRUE(waitForMixedFrames(at + seconds(3)));
  releaseSegments();
  releaseMusic();
  std::vector<int16_t> out = readCapture(path);
  EXPECT_GT(rmsOf(out, at, at + seconds(3)), 0.02);
}

// A game killed while it makes the rendering leaves its temporary file; the
// next start removes it (and not one another game still writes), then makes
// the rendering whole.
TEST_F(MusicRendering_, WhatAKilledRenderingLeftIsRemovedAtTheNextStart) {
  const std::string folder = cache + "/nubilo-mini";
  auto temporaries = [&] {
    std::vector<std::string> found;
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    return found;
  };
  // Forked before this test starts any audio of its own, so the child sets up its music from
  // scratch.
  pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The child must not return into the test runner: it waits to be killed, or leaves by _exit,
    // which skips the exit handlers inherited from the parent.
    if (initMusic() && loadMusic())
      for (;;) pause();
    _exit(1);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls until the child has its temporary file, for a minute at most; if none appears, the count
  // below fails.
  while (temporaries().empty() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL cannot be caught, so the child gets no chance to tidy up. Waiting for it ensures it is
  // gone, and its locks with it, before the folder is read.
  kill(game, SIGKILL);
  waitpid(game, nullptr, 0);
  std::vector<std::string> left = temporaries();
  ASSERT_EQ(left.size(), 1u) << "the killed game was making its rendering";
  EXPECT_EQ(renderingFile(), "");
  // Another game's rendering under way: its writer holds the lock.
  const std::string other = left[0].substr(0, left[0].rfind('.', left[0].size() - 5)) + ".1.tmp";
  // The name swaps the part before .tmp for 1: from m.77.tmp the search starts at the last 7,
  // finds the dot before 77 and gives m.1.tmp. O_EXCL fails if that file already exists.
  int holder = open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  // A flock lock belongs to the open file, not the process, so it also holds against start()
  // opening the same file below. It lasts until the close at the end.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // Both older than the grace a writer has to take its lock.
  for (const std::string& file : {left[0], other}) {
    // Sets both access and modification time to ten minutes ago.
    struct timespec old[2] = {{time(nullptr) - 600, 0}, {time(nullptr) - 600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  }
  start();
  ASSERT_TRUE(audioSegmentWaitRendering(musicSegment, renderingWaitMs));
  EXPECT_EQ(temporaries(), std::vector<std::string>{other});
  EXPECT_NE(renderingFile(), "");
  close(holder);
}

// How a rendering can be damaged: each must be made again before it plays.
struct Damage {
  const char* name;
  void (*apply)(const std::string& file);
};

// Changes one bit of the middle byte, say 0x12 to 0x52, and keeps the size, so only a check of the
// contents can notice.
void flipSample(const std::string& file) {
  int fd = open(file.c_str(), O_RDWR);
  off_t at = lseek(fd, 0, SEEK_END) / 2;
  unsigned char byte = 0;
  ASSERT_EQ(pread(fd, &byte, 1, at), 1);
  byte ^= 0x40;
  ASSERT_EQ(pwrite(fd, &byte, 1, at), 1);
  close(fd);
}
// At four bytes a frame, 4096 bytes are the last 1024 frames.
void cutShort(const std::string& file) { ASSERT_EQ(truncate(file.c_str(), std::filesystem::file_size(file) - 4096), 0); }
void headerOnly(const std::string& file) { ASSERT_EQ(truncate(file.c_str(), 60), 0); }
// Truncating to a greater size adds zero bytes, here one silent frame.
void grownLonger(const std::string& file) {
  ASSERT_EQ(truncate(file.c_str(), std::filesystem::file_size(file) + 4), 0);
}

// The fixture already brings testing::Test, so only the parameter interface is added;
// TestWithParam would bring a second Test base.
class BrokenRendering : public MusicRendering_, public testing::WithParamInterface<Damage> {};

TEST_P(BrokenRendering, IsMadeAgainAndTheMusicPlaysLiveMeanwhile) {
  start();
  ASSERT_TRUE(audioSegmentWaitRendering(musicSegment, renderingWaitMs));
  stop();
  std::string file = renderingFile();
  ASSERT_NE(file, "");
  // Taken before the damage, to compare with the remade file.
  const auto wholeSize = std::filesystem::file_size(file);
  GetParam().apply(file);
  start();
  // The soundfont is read only when no usable rendering is found, so this shows that the damaged
  // one was refused.
  EXPECT_TRUE(audioSoundfontLoaded(musicPerformance));
  play();
  EXPECT_EQ(audioMusicSource(musicPerformance), 1);
  ASSERT_TRUE(audioSegmentWaitRendering(musicSegment, renderingWaitMs));
  EXPECT_EQ(std::filesystem::file_size(file), wholeSize);
  MusicRendering r;
  // The size says nothing about a flipped bit, so the remade file must also pass the check made on
  // opening.
  int fd = musicRenderingOpen(file.c_str(), static_cast<int>(rate), &r);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
  play();
  EXPECT_EQ(audioMusicSource(musicPerformance), 2);
}

INSTANTIATE_TEST_SUITE_P(Damages, BrokenRendering,
                         testing::Values(Damage{"OneSampleChanged", flipSample}, Damage{"CutShort", cutShort},
                                         Damage{"HeaderOnly", headerOnly},
                                         Damage{"GrownLonger", grownLonger}),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(MusicRenderingName, FollowsTheSoundfontTheTuneAndTheRate) {
  setenv("XDG_CACHE_HOME", "/nonexistent-cache", 1);
  unsetenv("NUBILO_MUSIC_CACHE");
  // Both tunes are nine bytes with the closing zero, so only their contents can tell the names
  // apart.
  const unsigned char tune[] = "MThd-one", other[] = "MThd-two";
  const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const char* otherFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  std::string name = musicRenderingPath(font, tune, sizeof tune, 44100);
  // The cache folder does not exist, so naming a rendering must not depend on it. The fonts must
  // be there: a missing one gives an empty name, as checked below.
  EXPECT_EQ(name.rfind("/nonexistent-cache/nubilo-mini/music-", 0), 0u) << name;
  EXPECT_EQ(name, musicRenderingPath(font, tune, sizeof tune, 44100));
  EXPECT_NE(name, musicRenderingPath(otherFont, tune, sizeof tune, 44100));
  EXPECT_NE(name, musicRenderingPath(font, other, sizeof other, 44100));
  EXPECT_NE(name, musicRenderingPath(font, tune, sizeof tune, 48000));
  EXPECT_EQ(musicRenderingPath("/no/such/font.sf2", tune, sizeof tune, 44100), "");
  setenv("NUBILO_MUSIC_CACHE", "off", 1);
  EXPECT_EQ(musicRenderingPath(font, tune, sizeof tune, 44100), "");
}

// A soundfont replaced under the same name is another soundfont: what
// tells it is its size, its time and its first bytes.
TEST(MusicRenderingName, FollowsTheSoundfontFilesContentsAndTime) {
  setenv("XDG_CACHE_HOME", "/nonexistent-cache", 1);
  unsetenv("NUBILO_MUSIC_CACHE");
  const std::string font = testing::TempDir() + "nubilo-font-" + std::to_string(getpid()) + ".sf2";
  const unsigned char tune[] = "MThd-one";
  const struct timespec when[2] = {{1700000000, 0}, {1700000000, 0}};
  // The time is set after the file is closed, since writing would move it again.
  auto write = [&](const std::string& bytes, const struct timespec* at) {
    FILE* f = std::fopen(font.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(utimensat(AT_FDCWD, font.c_str(), at, 0), 0);
  };
  write("RIFF-first-font", when);
  const std::string first = musicRenderingPath(font.c_str(), tune, sizeof tune, 44100);
  ASSERT_NE(first, "");
  // Only the modification time, the second entry, differs, and by a single nanosecond.
  const struct timespec later[2] = {{1700000000, 0}, {1700000000, 1}};
  struct Case {
    const char* what;
    std::string bytes;
    const struct timespec* at;
    bool same;
  } cases[] = {
      {"rewritten as it was", "RIFF-first-font", when, true},
      {"other bytes, same size and time", "RIFF-other-font", when, false},
      {"same bytes, touched", "RIFF-first-font", later, false},
      {"grown", "RIFF-first-font-and-more", when, false},
  };
  // Each case rewrites the same file and is compared with the first name, not with the case
  // before. The first case shows that rewriting alone does not change the name.
  for (const Case& c : cases) {
    write(c.bytes, c.at);
    EXPECT_EQ(musicRenderingPath(font.c_str(), tune, sizeof tune, 44100) == first, c.same) << c.what;
  }
  std::remove(font.c_str());
}

// The stream's order over a rendering whose samples are their own frame
// numbers: a play of 10 frames, then 3 frames of the second play's start.
TEST(MusicStream, GoesRoundThroughTheTailOfTheSecondPlay) {
  std::string file = testing::TempDir() + "nubilo-stream-" + std::to_string(getpid());
  std::vector<int16_t> frames;
  for (int16_t i = 0; i < 13; ++i) frames.insert(frames.end(), {i, static_cast<int16_t>(-i)});
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(frames.data(), 2, frames.size(), f);
  std::fclose(f);
  int fd = open(file.c_str(), O_RDONLY);
  // The open descriptor keeps the data readable, and no file is left behind if the test fails.
  std::remove(file.c_str());
  const ::MusicRendering r = {0, 10, 3, 44100};
  struct Case {
    int plays, chunk;
    std::vector<int> expected;  // frame numbers; silence after the last play is 0
  };
  const std::vector<int> once = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // A repeated play takes its first three frames from the tail, 10 to 12, in place of 0 to 2, then
  // goes on at frame 3.
  const std::vector<int> again = {10, 11, 12, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> three = once;
  three.insert(three.end(), again.begin(), again.end());
  three.insert(three.end(), again.begin(), again.end());
  std::vector<int> threeThenSilence = three;
  threeThenSilence.insert(threeThenSilence.end(), {0, 0});
  // Three plays are 30 frames: in chunks of 7 the fifth read holds the last two and then silence.
  // Plays of -1 go on without end; the chunk of 30 crosses both joins in one read.
  const Case cases[] = {{1, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}}, {3, 7, threeThenSilence}, {-1, 1, three},
                        {-1, 30, three}};
  for (const Case& c : cases) {
    MusicStreamPosition at;
    at.plays = c.plays;
    std::vector<int> got;
    bool going = true;
    while (got.size() < c.expected.size()) {
      // Filled with 99 so that a frame left unwritten shows: its two channels would not be each
      // other's negative.
      std::vector<int16_t> out(2 * c.chunk, 99);
      // Fails if an earlier read announced the end before all expected frames had come.
      EXPECT_TRUE(going) << "plays " << c.plays;
      going = musicStreamRead(fd, r, &at, out.data(), c.chunk);
      for (int i = 0; i < c.chunk; ++i) {
        EXPECT_EQ(out[2 * i], -out[2 * i + 1]);
        got.push_back(out[2 * i]);
      }
    }
    // The last chunk may reach past what is expected, as 35 frames do for 32.
    got.resize(c.expected.size());
    EXPECT_EQ(got, c.expected) << "plays " << c.plays << ", chunks of " << c.chunk;
    if (c.plays > 0) {
      EXPECT_FALSE(going);
    }
  }
  close(fd);
}

}  // namespace
