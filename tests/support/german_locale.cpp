#include "support/german_locale.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vlx::test {
namespace {

constexpr const char kLocale[] = "de_DE.UTF-8";

bool WritesDecimalComma() {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", 12.5);
  return std::string(text) == "12,50";
}

// Generates the locale below VENDOLUX_TEST_LOCALES unless it is there already; the
// directory for LOCPATH, or empty (with `why`) when localedef fails. Tests running at the
// same time each generate into a directory of their own and the first rename wins.
std::string GeneratedLocales(std::string& why) {
  namespace fs = std::filesystem;
  const fs::path root = VENDOLUX_TEST_LOCALES;
  const fs::path target = root / kLocale;
  std::error_code error;
  if (fs::exists(target / "LC_NUMERIC", error)) return root.string();
  fs::create_directories(root, error);
  std::string scratch = (root / "tmp-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) {
    why = "cannot create a directory in " + root.string();
    return {};
  }
  const fs::path generated = fs::path(scratch) / kLocale;
  const std::string command = "localedef -i de_DE -f UTF-8 '" + generated.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (!fs::exists(generated / "LC_NUMERIC", error)) {
    why = "localedef (package locales) could not generate de_DE.UTF-8 (status " + std::to_string(status) + ")";
    fs::remove_all(scratch, error);
    return {};
  }
  fs::rename(generated, target, error);  // fails harmlessly when another test was first
  fs::remove_all(scratch, error);
  if (!fs::exists(target / "LC_NUMERIC", error)) {
    why = "de_DE.UTF-8 is missing in " + target.string() + " after generating it";
    return {};
  }
  return root.string();
}

}  // namespace

GermanLocale::GermanLocale() {
  previousLocale_ = std::setlocale(LC_ALL, nullptr);
  if (const char* path = std::getenv("LOCPATH")) {
    hadLocPath_ = true;
    previousLocPath_ = path;
  }
  if (!std::setlocale(LC_ALL, kLocale)) {
    const std::string locales = GeneratedLocales(why_);
    if (locales.empty()) return;
    ::setenv("LOCPATH", locales.c_str(), 1);
    if (!std::setlocale(LC_ALL, kLocale)) {
      why_ = std::string("setlocale(LC_ALL, \"") + kLocale + "\") fails even with LOCPATH=" + locales;
      return;
    }
  }
  if (!WritesDecimalComma()) why_ = std::string(kLocale) + " does not write a decimal comma";
}

GermanLocale::~GermanLocale() {
  if (hadLocPath_)
    ::setenv("LOCPATH", previousLocPath_.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  std::setlocale(LC_ALL, previousLocale_.c_str());
}

}  // namespace vlx::test
