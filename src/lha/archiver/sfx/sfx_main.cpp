// The extractor in front of a self-extracting archive: it finds its archive through the
// trailer at its end, extracts every member into the current directory (never outside
// it) and lists what it wrote. It links nothing but the C++ runtime, statically, and none
// of its own bytes may look like a member header to a scanner: method ids are only ever
// compared byte by byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/safe_extract.h"
#include "lha/archiver/read_at.h"

namespace {

using namespace vlx::lzh;

bool IsDirectoryEntry(const unsigned char* method) {
  return method[0] == '-' && method[1] == 'l' && method[2] == 'h' && method[3] == 'd' && method[4] == '-';
}

// Names in the texts are shown as the archiver lists them: nothing in them steers the
// terminal.
int Problem(const std::string& text) {
  std::fprintf(stderr, "%s\n", WithoutControls(text).c_str());
  return 1;
}

void Done(const std::string& path) { std::printf("Extrahiert: %s\n", WithoutControls(path).c_str()); }

}  // namespace

int main() {
  const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (self < 0 || ::fstat(self, &info) != 0) return Problem("Das Programm kann sich selbst nicht lesen.");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  char trailer[kSfxTrailerSize];
  std::optional<std::uint64_t> start;
  if (size >= kSfxTrailerSize && ReadAt(self, size - kSfxTrailerSize, trailer, sizeof trailer))
    start = ParseSfxTrailer(std::string_view(trailer, sizeof trailer));
  if (!start || *start >= size) return Problem("Dieses Programm enthält kein Archiv.");

  ExtractDirectory target;
  std::string error;
  if (!target.Open(".", error)) return Problem(error);

  int status = 0;
  int written = 0;
  std::uint64_t position = *start;
  const std::uint64_t end = size - kSfxTrailerSize;
  for (;;) {
    unsigned char raw[257 + 2];
    // The members end with the end mark right before the trailer; anything else means a
    // part of the archive is missing.
    if (position >= end || !ReadAt(self, position, raw, 1)) {
      status = Problem("Das Archiv in diesem Programm ist unvollständig.");
      break;
    }
    if (raw[0] == 0) {
      if (position + 1 != end) status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    const std::size_t headerSize = static_cast<std::size_t>(raw[0]) + 2;
    if (headerSize < 24 || position + headerSize > end || !ReadAt(self, position, raw, headerSize) || raw[20] != 0) {
      status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    unsigned sum = 0;
    for (std::size_t i = 2; i < headerSize; ++i) sum += raw[i];
    const std::size_t nameLength = raw[21];
    if ((sum & 0xFF) != raw[1] || 22 + nameLength + 2 > headerSize) {
      status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    const std::uint64_t packed = LoadLe32(raw + 7);
    const std::uint64_t original = LoadLe32(raw + 11);
    const std::uint32_t dosTime = LoadLe32(raw + 15);
    const std::string stored(reinterpret_cast<const char*>(raw + 22), nameLength);
    const std::uint16_t crc = LoadLe16(raw + 22 + nameLength);
    const std::uint64_t data = position + headerSize;
    position = data + packed;
    if (position > end) {
      status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    const std::string shown = StoredNameToNative(stored);
    const auto path = SafeMemberPath(shown);
    if (!path) {
      status = Problem(shown + ": absoluter Pfad oder \"..\" im Namen, wird nicht extrahiert");
      continue;
    }
    if (IsDirectoryEntry(raw + 2)) {
      if (target.MakeDirectory(*path, error)) Done(*path + "/");
      else status = Problem(error);
      continue;
    }
    const int bits = DecoderDictionaryBits(reinterpret_cast<const char*>(raw + 2));
    if (bits < 0) {
      status = Problem(shown + ": unbekannte Methode, wird nicht extrahiert");
      continue;
    }
    auto file = target.CreateFile(*path, error);
    if (!file) {
      status = Problem(error);
      continue;
    }
    const WriteFunction write = [&](const unsigned char* bytes, std::size_t count) { return file->Write(bytes, count); };
    const DecodeResult result = DecodeLh(bits, ReaderAt(self, data), packed, write, original);
    if (result.writeError) {
      status = Problem(*path + " kann nicht geschrieben werden: " + ErrorText(file->Errno()));
      continue;
    }
    if (!result.ok || result.crc != crc) {
      status = Problem(shown + ": CRC-Fehler, die Daten sind beschädigt; nicht extrahiert");
      continue;
    }
    if (!file->Commit(FromDosTime(dosTime), -1, error)) {
      status = Problem(error);
      continue;
    }
    Done(*path);
    ++written;
  }
  std::printf("%d %s extrahiert.\n", written, written == 1 ? "Datei" : "Dateien");
  return status;
}
