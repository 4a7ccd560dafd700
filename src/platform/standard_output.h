#pragma once
// The standard output of the command-line programs: written straight to its descriptor,
// every failure kept, and the one way a lost output ends the program.
#include <ostream>
#include <streambuf>
#include <vector>

namespace vlx {

// Writes to a file descriptor through a buffer, keeping the first error (a full disk, a
// closed pipe or descriptor): the stream then fails.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(int fd);
  ~OutputBuffer() override;
  // errno of the first write that failed; 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t size);

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Gives each standard descriptor that is closed /dev/null for reading, so that no file
// the program opens takes its number (writing to it then fails), and lets a write into a
// closed pipe fail with EPIPE instead of ending the program at once.
void PrepareStandardStreams();

// After the work: flushes `out`. All written: `code`. A reader that closed the pipe ends
// the program quietly, as SIGPIPE would have (status 128 + 13 to a shell). Any other loss
// is said on `err` ("Die Ausgabe konnte nicht vollständig geschrieben werden: …") and
// gives `failedCode` where `code` was 0.
// `prefix` goes before the message ("vendolux-lha: ").
int FinishOutput(int code, std::ostream& out, const OutputBuffer& buffer, std::ostream& err, int failedCode,
                 const char* prefix = "");

}  // namespace vlx
