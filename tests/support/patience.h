#pragma once
// Bounds on waiting whose only job is to stop a test that hangs. They lie far beyond what any
// step takes on a heavily loaded machine; a test that passes goes on as soon as its condition
// holds, so the bound costs nothing.
#include <unistd.h>

namespace vlx::test {

inline constexpr int kHangMs = 120000;
inline constexpr unsigned kHangSeconds = kHangMs / 1000;

// Ends the process (SIGALRM) when the scope has not been left within kHangSeconds, so an
// operation that blocks fails the test instead of hanging it.
class HangGuard {
 public:
  HangGuard() { ::alarm(kHangSeconds); }
  ~HangGuard() { ::alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace vlx::test
