#pragma once
// The German locale (de_DE.UTF-8) for one scope, as a desktop session with LANG=de_DE.UTF-8
// gives it to a program: the C library then writes and reads a decimal comma.
#include <string>

namespace vlx::test {

class GermanLocale {
 public:
  // Sets LC_ALL to de_DE.UTF-8. Where the system lacks that locale it is generated once
  // with localedef into the build tree and found through LOCPATH.
  GermanLocale();
  // Brings back the previous locale and LOCPATH.
  ~GermanLocale();
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  // False when the locale could not be set (or does not write a decimal comma); then
  // why() says what is missing, for GTEST_SKIP.
  bool active() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::string previousLocale_;
  bool hadLocPath_ = false;
  std::string previousLocPath_;
  std::string why_;
};

}  // namespace vlx::test
