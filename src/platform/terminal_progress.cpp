/*
 * Draws a percentage on one terminal line and rewrites it in place with a carriage return and an
 * erase-to-end-of-line sequence. The constructor decides once whether anything is drawn. Advance
 * redraws only when the whole percentage changes, and Show puts text in its place. Finish, which
 * the destructor also runs, clears the line once and turns drawing off.
 */
#include "platform/terminal_progress.h"

#include <unistd.h>

#include <algorithm>

#include "platform/write_all.h"

namespace vlx {

TerminalProgress::TerminalProgress(int fd, std::string label, std::uint64_t total)
    : fd_(fd), label_(std::move(label)), total_(total), active_(total >= kThreshold && ::isatty(fd) == 1) {
  if (active_) Draw(0);
}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::Advance(std::uint64_t bytes) {
  if (!active_) return;
  done_ += bytes;
  // total_ is at least kThreshold whenever active_ is set, so this never divides by zero. For
  // example, 3 MiB done of 8 MiB gives 37, and reports beyond the total are capped at 100.
  const int percent = static_cast<int>(std::min<std::uint64_t>(100, done_ * 100 / total_));
  if (percent != shown_) Draw(percent);
}

void TerminalProgress::Draw(int percent) {
  shown_ = percent;
  DrawLine(std::to_string(percent) + " %");
}

void TerminalProgress::Show(const std::string& text) {
  if (active_) DrawLine(text);
}

void TerminalProgress::DrawLine(const std::string& text) {
  // Erased to the end of the line: a shorter text leaves nothing of the longer one.
  const std::string line = "\r" + label_ + " " + text + "\x1b[K";
  WriteAll(fd_, line.data(), line.size());
}

void TerminalProgress::Finish() {
  if (!active_) return;
  active_ = false;
  static constexpr char kClear[] = "\r\x1b[K";
  WriteAll(fd_, kClear, sizeof kClear - 1);
}

}  // namespace vlx
