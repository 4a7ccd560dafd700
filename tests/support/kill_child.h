#pragma once
// Runs work in a child process and kills it at random moments, to see what a program
// that is killed halfway leaves behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

namespace vlx::test {

// Starts `work` in a child process, kills it with SIGKILL after `delay` and waits for it.
// true when the kill ended it; false when the work had ended before, or failed
// (`work` ends the child with _exit(1) on a failure).
inline bool KillAfter(const std::function<void()>& work, std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    work();
    ::_exit(0);
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// `rounds` times: a child runs `writeOnce(round)` over and over until it is killed at a
// random moment within `span`; then `check(round)` looks at what is left. false when a
// child failed (`writeOnce` returned false) instead of being killed.
inline bool KillAtRandomMoments(int rounds, std::chrono::microseconds span, unsigned seed,
                                const std::function<bool(int)>& writeOnce, const std::function<void(int)>& check) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, span.count());
  for (int round = 0; round < rounds; ++round) {
    const bool killed = KillAfter(
        [&] {
          for (;;) {
            if (!writeOnce(round)) ::_exit(1);
          }
        },
        std::chrono::microseconds(moment(random)));
    if (!killed) return false;
    check(round);
  }
  return true;
}

// How long `work` takes once.
inline std::chrono::microseconds TimeOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace vlx::test
