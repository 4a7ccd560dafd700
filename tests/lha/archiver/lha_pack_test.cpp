// Packing a customer disk's directory into one archive or self-extracting program: the
// file takes its name only when complete, and a failure names the customer's file.
#include "lha/archiver/lha_pack.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lha/archiver/lha_archive.h"
#include "support/temp_dir.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PackDirectory, PacksTheFilesOfTheDirectory) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "disk");
  test::WriteFileBytes(dir.path() / "disk" / "b.txt", "B");
  test::WriteFileBytes(dir.path() / "disk" / "a.txt", "A");
  const std::string target = dir.File("7_Anna.lzh");
  std::string error;
  ASSERT_TRUE(PackDirectory(dir.File("disk"), target, PackedForm::kArchive, "", error)) << error;
  std::vector<std::string> members;
  ASSERT_TRUE(ListMemberPaths(target, members));
  EXPECT_EQ(members, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"7_Anna.lzh", "disk"}));
  EXPECT_FALSE(PackDirectory(dir.File("disk"), target, PackedForm::kArchive, "", error));
  EXPECT_EQ(error, target + " gibt es schon; es wird nicht überschrieben");
}

// A write that fails (here: beyond the file size limit, as on a full disk) is told with the
// customer's archive, which never existed: no work directory, nothing "unchanged".
TEST(PackDirectory, AFailureNamesTheCustomersFile) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "disk");
  std::string noise(1 << 20, '\0');
  std::mt19937 random(5);
  for (char& c : noise) c = static_cast<char>(random());
  test::WriteFileBytes(dir.path() / "disk" / "master.bin", noise);
  const std::string target = dir.File("8_Bernd.lzh");
  const std::string message = dir.File("message.txt");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{256 * 1024, 256 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool packed = PackDirectory(dir.File("disk"), target, PackedForm::kArchive, "", error);
    test::WriteFileBytes(message, error);
    ::_exit(packed ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the packing did not fail";
  const std::string error = test::ReadFileBytes(message);
  EXPECT_EQ(error.rfind(target + " kann nicht geschrieben werden: ", 0), 0u) << error;
  EXPECT_NE(error.find("; " + target + " wird nicht angelegt"), std::string::npos) << error;
  EXPECT_EQ(error.find("vendolux-pack"), std::string::npos) << error;
  EXPECT_EQ(error.find("unverändert"), std::string::npos) << error;
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"disk", "message.txt"}));
}

}  // namespace
}  // namespace vlx::lzh
