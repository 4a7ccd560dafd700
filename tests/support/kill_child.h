#pragma once
// Runs work in a child process and kills it at random moments, to see what a program
// that is killed halfway leaves behind.
//
// The moments follow the machine's speed instead of a time measured beforehand: the window
// the kill falls in grows after a round in which no write completed and shrinks after one in
// which a write did, so on a fast and on a heavily loaded machine alike the kills land
// before, inside and after a complete write.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

namespace vlx::test {

// What the rounds of KillAtAdaptiveMoments saw.
struct KillRounds {
  int rounds = 0;
  int beforeACompletedWrite = 0;  // killed before its first write had completed
  int afterACompletedWrite = 0;   // killed after at least one complete write
  bool childFailed = false;       // a write returned false (or the child ended otherwise)

  bool SawBoth() const { return beforeACompletedWrite > 0 && afterACompletedWrite > 0; }
};

struct KillOptions {
  unsigned seed = 1;
  int minRounds = 10;
  int maxRounds = 400;  // a bound that only a broken adaptation can reach
};

// Each round: a child runs `writeOnce(round)` over and over and tells the parent of every
// completed write; the parent kills it at a random moment within the current window and
// calls `check(round, completedWrites)` (0 when the kill fell before the first write had
// completed, as far as the parent was told). Stops after at least `minRounds` rounds once
// both kinds of rounds were seen and `enough()` holds, or after `maxRounds`.
inline KillRounds KillAtAdaptiveMoments(
    const KillOptions& options, const std::function<bool(int)>& writeOnce, const std::function<void(int, int)>& check,
    const std::function<bool()>& enough = [] { return true; }) {
  using std::chrono::microseconds;
  std::mt19937 random(options.seed);
  long window = 1000;  // µs; starts short so the first rounds kill early
  KillRounds result;
  for (int round = 0; round < options.maxRounds; ++round) {
    if (round >= options.minRounds && result.SawBoth() && enough()) break;
    int completions[2];
    if (::pipe2(completions, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      ::close(completions[0]);
      const char done = 1;
      for (;;) {
        if (!writeOnce(round)) ::_exit(1);
        if (::write(completions[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(completions[1]);
    std::this_thread::sleep_for(microseconds(std::uniform_int_distribution<long>(0, window)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int completed = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(completions[0], buffer, sizeof buffer)) > 0;) completed += static_cast<int>(got);
    ::close(completions[0]);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      result.childFailed = true;
      return result;
    }
    ++result.rounds;
    if (completed == 0) {
      ++result.beforeACompletedWrite;
      window *= 2;
    } else {
      ++result.afterACompletedWrite;
      window = std::max(200L, window * 3 / 4);
    }
    check(round, completed);
  }
  return result;
}

}  // namespace vlx::test
