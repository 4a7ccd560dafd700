// vendolux-lha: the archiver the archive manager starts.
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "lha/archiver/lha_tool.h"
#include "platform/standard_output.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  vlx::PrepareStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  vlx::lzh::ToolEnvironment environment;
  environment.sfxStub = vlx::lzh::FindSfxStub(
      length > 0 ? std::string(self, static_cast<std::size_t>(length)) : argv[0], VENDOLUX_SFX_DIRECTORY);
  environment.version = VENDOLUX_VERSION;
  // Output that is lost is an error (exit 1 with a message); a closed pipe ends quietly.
  vlx::OutputBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  const int status = vlx::lzh::RunArchiver(args, environment, out, std::cerr);
  return vlx::FinishOutput(status, out, buffer, std::cerr, vlx::lzh::kToolFailed, "vendolux-lha: ");
}
