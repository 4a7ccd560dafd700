#pragma once
// How far long work has come, on a line of the error stream that updates: only when that
// stream is a terminal, and only for work large enough to wait for.
#include <cstdint>
#include <string>

namespace vlx {

class TerminalProgress {
 public:
  // Work of fewer bytes is done before anyone could read the line.
  static constexpr std::uint64_t kThreshold = 4 << 20;

  // `label` (UTF-8) stands before the percentage. Shows nothing when `fd` is no terminal or
  // `total` is below kThreshold.
  TerminalProgress(int fd, std::string label, std::uint64_t total);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // `bytes` more are done; the line is redrawn when the percentage changes.
  void Advance(std::uint64_t bytes);
  // Shows `text` (UTF-8) after the label instead of a percentage: the step under way.
  void Show(const std::string& text);
  // Clears the line, so that what follows starts on an empty one.
  void Finish();

 private:
  void Draw(int percent);
  void DrawLine(const std::string& text);

  int fd_;
  std::string label_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  int shown_ = -1;  // the percentage on the line; -1 before the first
  bool active_;
};

}  // namespace vlx
