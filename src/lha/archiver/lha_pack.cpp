#include "lha/archiver/lha_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;

bool ReadWhole(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

mode_t NewFileMode(bool executable) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  return executable ? mode | ((mode & 0444) >> 2) : mode;
}

// One member: its header and its data, packed or stored.
bool Member(const fs::path& file, PackedForm form, Lh5Encoder& encoder, std::string& out, std::string& error) {
  const UniqueFd fd(OpenRegularFile(file, nullptr));
  std::string data;
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !ReadWhole(fd.get(), data)) {
    error = file.string() + " kann nicht gelesen werden: " + SystemReason(errno);
    return false;
  }
  if (data.size() > 0xFFFFFFFFull) {
    error = file.string() + " ist zu groß für ein LZH-Archiv (höchstens 4 GiB)";
    return false;
  }
  MemberHeader header;
  const std::optional<std::string> stored = Utf8ToCp1252(file.filename().string());
  if (!stored) {
    error = file.string() + ": der Name enthält Zeichen, die ein LZH-Archiv nicht aufnimmt";
    return false;
  }
  header.path = *stored;
  header.time = static_cast<std::int64_t>(info.st_mtime);
  header.hasMode = form == PackedForm::kArchive;
  header.mode = info.st_mode & 0xFFFFu;
  header.originalSize = static_cast<std::uint32_t>(data.size());
  header.crc = Crc16(0, reinterpret_cast<const unsigned char*>(data.data()), data.size());

  std::string packed;
  std::size_t at = 0;
  const ReadFunction read = [&](unsigned char* into, std::size_t size) -> long {
    const std::size_t n = std::min(size, data.size() - at);
    std::memcpy(into, data.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
  const WriteFunction write = [&](const unsigned char* bytes, std::size_t size) {
    packed.append(reinterpret_cast<const char*>(bytes), size);
    return true;
  };
  const EncodeResult result = data.empty() ? EncodeResult{} : encoder.Encode(read, write, data.size() - 1);
  if (data.empty() || !result.Ok() || packed.size() >= data.size()) {
    std::memcpy(header.method, "-lh0-", 5);
    packed = std::move(data);
  }
  header.packedSize = static_cast<std::uint32_t>(packed.size());
  const std::optional<std::string> built =
      form == PackedForm::kArchive ? std::optional<std::string>(BuildLevel2Header(header)) : BuildLevel0Header(header);
  if (!built) {
    error = file.string() + ": der Name ist zu lang für ein selbstentpackendes Programm";
    return false;
  }
  out += *built;
  out += packed;
  return true;
}

}  // namespace

bool PackDirectory(const std::string& directory, const std::string& target, PackedForm form, const std::string& stub,
                   std::string& error) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) {
    error = directory + " kann nicht gelesen werden: " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());

  std::string bytes;
  std::uint64_t prefix = 0;
  if (form == PackedForm::kSelfExtracting) {
    const UniqueFd fd(OpenRegularFile(stub, nullptr));
    if (stub.empty() || fd.get() < 0 || !ReadWhole(fd.get(), bytes)) {
      error = "das Extrahierprogramm " + stub + " fehlt; die Installation ist unvollständig";
      return false;
    }
    prefix = bytes.size();
  }
  Lh5Encoder encoder;
  for (const fs::path& file : files)
    if (!Member(file, form, encoder, bytes, error)) return false;
  bytes += '\0';
  if (form == PackedForm::kSelfExtracting) bytes += BuildSfxTrailer(prefix);

  ReplaceFile out(ReplaceFile::AtLink::kReplace);
  errno = 0;
  const bool ok = out.Open(target) == ReplaceFile::Opened::kYes &&
                  ::fchmod(out.fd(), NewFileMode(form == PackedForm::kSelfExtracting)) == 0 &&
                  out.Write(bytes.data(), bytes.size()) && out.Commit();
  if (!ok) error = target + " kann nicht geschrieben werden: " + SystemReason(errno ? errno : EIO);
  return ok;
}

}  // namespace vlx::lzh
