// Whole-process figures, each beside its reference measured in the same run:
// a simulator run and the simulator's many games (--games) against an empty
// process start, the game's first title frame against a minimal SDL
// program's first frame, and the game's peak memory and threads on its title
// screen against the same game without a soundfont. The game's figures need
// a display (run under xvfb-run, which has no window manager); the game runs
// in a scratch folder with SDL's dummy audio driver unless SDL_AUDIODRIVER
// names another.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/searching_player.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string scratch(void) {
  static std::string dir;
  if (dir.empty()) {
    char pattern[] = "/tmp/nubilo-bench-XXXXXX";
    if (mkdtemp(pattern)) dir = pattern;
  }
  return dir;
}

// Starts a program with the environment plus `extra`, standard input from
// `input` (or /dev/null), output thrown away; -1 when it cannot start.
pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& extra, const char* input) {
  std::vector<std::string> env(extra);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input ? input : "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool finish(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid;
}

void BM_EmptyProcessStart(benchmark::State& state) {
  for (auto _ : state)
    if (!finish(start({"/bin/true"}, {}, nullptr))) state.SkipWithError("cannot start /bin/true");
}
BENCHMARK(BM_EmptyProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimProcess(benchmark::State& state) {
  std::string input = scratch() + "/sim-input.txt";
  if (FILE* f = std::fopen(input.c_str(), "w")) {
    std::fputs("0 0 1\n0 0 1\n168 75 0\n0 0 0\n", f);
    std::fclose(f);
  }
  for (auto _ : state)
    if (!finish(start({NUBILO_SIM_PATH, "--seed", "1"}, {}, input.c_str()))) state.SkipWithError("no simulator");
}
BENCHMARK(BM_SimProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The simulator's many games: `count` blocks of 761 ticks (as long as
// bench/long_game.replay), each a game of the searching player from its own
// seed that lasts them all, so every tick is stepped and printed.
struct SimGames {
  std::string input;
  uint32_t seedBase = 0;
  int count = 0;
};

const SimGames& simGames(int count, int64_t ticks) {
  static SimGames games;
  if (games.count == count) return games;
  // The first run of `count` seeds in a row whose games all last.
  std::vector<std::vector<TickInput>> run;
  uint32_t base = 1;
  for (uint32_t seed = 1; static_cast<int>(run.size()) < count && seed < 100000; ++seed) {
    std::vector<TickInput> game = survivingGame(seed, ticks, 30);
    if (game.empty()) {
      run.clear();
      base = seed + 1;
      continue;
    }
    run.push_back(std::move(game));
  }
  if (static_cast<int>(run.size()) < count) return games;
  std::string text;
  for (const std::vector<TickInput>& game : run) {
    for (const TickInput& in : game)
      text += std::to_string(in.relX) + " " + std::to_string(in.relY) + (in.button ? " 1\n" : " 0\n");
    text += "\n";
  }
  games.input = scratch() + "/sim-games.txt";
  if (FILE* f = std::fopen(games.input.c_str(), "w")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  games.seedBase = base;
  games.count = count;
  return games;
}

// Arg: the number of games in one run.
void BM_SimGames(benchmark::State& state) {
  constexpr int64_t ticks = 761;
  const int count = static_cast<int>(state.range(0));
  const SimGames& games = simGames(count, ticks);
  if (games.count != count) return state.SkipWithError("no seeds in a row whose games last 761 ticks");
  const std::vector<std::string> args = {NUBILO_SIM_PATH, "--games", std::to_string(count), "--seed-base",
                                         std::to_string(games.seedBase)};
  for (auto _ : state)
    if (!finish(start(args, {}, games.input.c_str()))) state.SkipWithError("no simulator");
  state.counters["games/s"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(count * ticks), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimGames)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A program started in the scratch folder, writing its start-up line into a
// FIFO read here; answers the pid and the time until the line came (-1 ms
// when it did not within 10 s).
pid_t startTraced(const char* program, const std::vector<std::string>& extra, double* ms, std::string* line) {
  std::string fifo = scratch() + "/start-trace";
  unlink(fifo.c_str());
  mkfifo(fifo.c_str(), 0600);
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  std::vector<std::string> env = extra;
  env.push_back("NUBILO_START_TRACE=" + fifo);
  if (!std::getenv("SDL_AUDIODRIVER")) env.push_back("SDL_AUDIODRIVER=dummy");
  std::string cwd = scratch();
  char here[4096];
  if (!getcwd(here, sizeof here)) here[0] = '\0';
  if (chdir(cwd.c_str()) != 0) return -1;
  Clock::time_point began = Clock::now();
  pid_t pid = start({program}, env, nullptr);
  if (here[0] && chdir(here) != 0) return pid;
  *ms = -1;
  char buffer[512];
  size_t have = 0;
  while (fd >= 0 && pid > 0 && Clock::now() - began < std::chrono::seconds(10)) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(fd, buffer + have, sizeof buffer - 1 - have);
    if (n > 0) have += static_cast<size_t>(n);
    if (have && std::memchr(buffer, '\n', have)) {
      *ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
      break;
    }
  }
  buffer[have] = '\0';
  *line = buffer;
  if (fd >= 0) close(fd);
  return pid;
}

pid_t startGame(const std::vector<std::string>& extra, double* ms, std::string* line) {
  return startTraced(NUBILO_GAME_PATH, extra, ms, line);
}

void stopGame(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  finish(pid);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// From launch to the first frame shown: the game's title screen and, by
// turns with it, the minimal SDL program's one frame (the reference). After
// each run the X server is given a moment: it takes a while to let a client
// go, and a program started at once waits for that.
void BM_FirstTitleFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display");
  std::vector<double> game, reference, inGame;
  for (auto _ : state) {
    double ms = 0, referenceMs = 0;
    std::string line, referenceLine;
    stopGame(startGame({}, &ms, &line));
    usleep(250 * 1000);
    stopGame(startTraced(NUBILO_MINIMAL_SDL_PATH, {}, &referenceMs, &referenceLine));
    usleep(250 * 1000);
    if (ms < 0) return state.SkipWithError("no first title frame within 10 s");
    if (referenceMs < 0) return state.SkipWithError("no first frame of the minimal SDL program within 10 s");
    state.SetIterationTime(ms / 1000);
    game.push_back(ms);
    reference.push_back(referenceMs);
    inGame.push_back(std::atof(line.c_str() + std::strlen("first-title-frame ")) / 1000);
  }
  state.counters["median_ms"] = median(game);
  state.counters["reference_ms"] = median(reference);
  state.counters["ratio"] = median(game) / median(reference);
  state.counters["from_game_code_ms"] = median(inGame);
}
BENCHMARK(BM_FirstTitleFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

long statusField(pid_t pid, const char* name) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  size_t n = std::strlen(name);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, name, n) == 0 && line[n] == ':') value = std::atol(line + n + 1);
  std::fclose(f);
  return value;
}

// Arg 0: the default soundfont; arg 1: none, the reference.
void BM_TitleScreenMemory(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display");
  std::vector<std::string> env;
  if (state.range(0) == 1) env.push_back("SDL_SOUNDFONTS=/nonexistent/no-soundfont.sf2");
  double peak = 0, threads = 0;
  for (auto _ : state) {
    double ms = 0;
    std::string line;
    pid_t pid = startGame(env, &ms, &line);
    // The soundfont is read right after the first frame; give it time.
    usleep(1500 * 1000);
    peak += static_cast<double>(statusField(pid, "VmHWM")) / 1024;
    threads += static_cast<double>(statusField(pid, "Threads"));
    stopGame(pid);
    if (ms < 0) return state.SkipWithError("no first title frame within 10 s");
  }
  state.counters["VmHWM_MB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
  state.counters["threads"] = benchmark::Counter(threads, benchmark::Counter::kAvgIterations);
  state.SetLabel(state.range(0) == 1 ? "no soundfont (reference)" : "default soundfont");
}
BENCHMARK(BM_TitleScreenMemory)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
