/*
 * Checks MakePrivateDirectory, which makes a new directory inside TMPDIR when that names an
 * existing absolute directory, and inside the fallback otherwise. The result ends in one slash,
 * sits directly in the chosen parent and is open to the owner only. When neither parent is usable,
 * it is empty.
 */
#include "platform/private_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(MakePrivateDirectory, InTmpdirWhenItIsADirectoryElseInTheFallback) {
  TempDir tmpdir, fallback;
  const std::string missing = (tmpdir.path() / "fehlt").string();
  struct Case {
    const char* what;
    std::optional<std::string> tmpdir;
    std::string fallback;
    std::string expectedIn;  // empty: none is made
  };
  const Case cases[] = {
      {"TMPDIR", tmpdir.path().string(), fallback.path().string(), tmpdir.path().string()},
      {"TMPDIR unset", std::nullopt, fallback.path().string(), fallback.path().string()},
      {"TMPDIR missing", missing, fallback.path().string(), fallback.path().string()},
      {"TMPDIR relative", std::string("."), fallback.path().string(), fallback.path().string()},
      {"TMPDIR empty", std::string(""), fallback.path().string(), fallback.path().string()},
      {"nowhere to make it", missing, missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A missing optional stands for TMPDIR being unset and is passed as a null pointer.
    const std::string made = MakePrivateDirectory(c.tmpdir ? c.tmpdir->c_str() : nullptr, c.fallback);
    if (c.expectedIn.empty()) {
      EXPECT_EQ(made, "");
      continue;
    }
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back(), '/');
    // Strips the trailing slash so parent_path gives the directory it was made in.
    EXPECT_EQ(fs::path(made.substr(0, made.size() - 1)).parent_path(), fs::path(c.expectedIn));
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
  }
  // A missing TMPDIR or fallback is never created on the way.
  EXPECT_FALSE(fs::exists(missing));
}
}  // namespace
}  // namespace vlx
