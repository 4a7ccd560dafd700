#include "lha/archiver/lha_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

extern "C" {
#include <lhasa.h>
}

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/read_at.h"
#include "lha/archiver/safe_extract.h"
#include "platform/ansi_text.h"
#include "platform/command_line.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"
#include "platform/terminal_progress.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBlock = 1 << 16;

// A copy of `from` in an unnamed temporary file: of the whole file (`wholeFile`, read by
// position), else of what reading it gives, as from a pipe. -1 with errno when it cannot
// be made.
int CopyToUnnamedFile(int from, bool wholeFile) {
  std::FILE* temporary = std::tmpfile();
  if (!temporary) return -1;
  const int fd = ::fcntl(::fileno(temporary), F_DUPFD_CLOEXEC, 0);
  std::fclose(temporary);
  if (fd < 0) return -1;
  std::vector<char> buffer(kCopyBlock);
  for (off_t at = 0;;) {
    const ssize_t got =
        wholeFile ? ::pread(from, buffer.data(), buffer.size(), at) : ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return fd;
    if (got < 0 || !WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) break;
    at += got;
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}
// Up to this size a member is packed in memory and written with its header at once.
constexpr std::uint64_t kSmallMember = 1 << 16;

// A stored name for messages: control characters (which could steer a terminal) as "?".
std::string Shown(const std::string& stored) { return WithoutControls(StoredNameToNative(stored)); }

// The CRC of a member's whole decoded stream. liblhasa's reader strips the MacBinary
// header of MacLHA members, while their CRC covers it; this decodes the raw data again.
bool InnerCrcMatches(int fd, const ArchiveMember& member) {
  struct Source {
    int fd;
    std::uint64_t at, end;
  } source{fd, member.offset + member.headerSize, member.offset + member.headerSize + member.dataSize};
  char method[6];
  std::memcpy(method, member.method.c_str(), 6);
  LHADecoderType* type = lha_decoder_for_name(method);
  if (!type) return false;
  auto feed = [](void* buf, std::size_t len, void* data) -> std::size_t {
    auto* s = static_cast<Source*>(data);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(len, s->end - s->at));
    const ssize_t got = ::pread(s->fd, buf, want, static_cast<off_t>(s->at));
    if (got <= 0) return 0;
    s->at += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  };
  LHADecoder* decoder = lha_decoder_new(type, feed, &source, member.originalSize);
  if (!decoder) return false;
  std::vector<std::uint8_t> buffer(kCopyBlock);
  while (lha_decoder_read(decoder, buffer.data(), buffer.size()) > 0) {
  }
  const bool ok = lha_decoder_get_length(decoder) == member.originalSize && lha_decoder_get_crc(decoder) == member.crc;
  lha_decoder_free(decoder);
  return ok;
}

// Whether the self-extractor's decoder reads the member's packed data to its length and
// CRC, as liblhasa does.
bool ExtractorReads(int fd, const ArchiveMember& member) {
  const WriteFunction discard = [](const unsigned char*, std::size_t) { return true; };
  const DecodeResult result =
      DecodeLh(DecoderDictionaryBits(member.method.c_str()), ReaderAt(fd, member.offset + member.headerSize),
               member.dataSize, discard, member.originalSize);
  return result.ok && result.crc == member.crc;
}

// The new archive or self-extracting program, through the one ReplaceFile: it takes the
// target's place when complete, following a link to the file it names and keeping that
// file's owner, group and permissions. Where the target has to be written in place (more
// hard links, an owner that cannot be kept), the archive it still has to be read from is
// copied aside first.
class Output {
 public:
  // An archive that is rewritten follows a link to it; a new program replaces a link at
  // its name (AtLink::kReplace), never writing through it.
  explicit Output(ReplaceFile::AtLink atLink = ReplaceFile::AtLink::kFollow)
      : file_(ReplaceFile::Temporary::kUnnamedWherePossible, atLink, ReplaceFile::InPlaceStart::kKept) {}

  // Opens the output for `target`; `source` (-1: none) reads the old contents and is
  // changed to read the copy when the target is written in place. A new target gets
  // `newMode`.
  bool Open(const std::string& target, int& source, mode_t newMode, std::string& error) {
    target_ = target;
    struct stat info {};
    const bool existed = ::stat(target.c_str(), &info) == 0;
    if (file_.Open(target) != ReplaceFile::Opened::kYes) {
      error = target + " kann nicht geschrieben werden: " + SystemReason(errno ? errno : EACCES);
      return false;
    }
    if (!existed && ::fchmod(file_.fd(), newMode) != 0) errno_ = errno;
    if (file_.InPlace() && source >= 0) {
      copy_ = UniqueFd(CopyToUnnamedFile(source, true));
      if (copy_.get() < 0) {
        error =
            target + " kann nicht neu geschrieben werden: keine Kopie zum Lesen möglich (" + SystemReason(errno) + ")";
        return false;
      }
      source = copy_.get();
    }
    return true;
  }

  bool Write(const void* data, std::size_t size) {
    std::size_t written = 0;
    const bool ok = WriteAll(file_.fd(), data, size, &written);
    file_.Wrote(written);
    position_ += written;
    if (!ok) errno_ = errno;
    return ok;
  }
  bool Write(const std::string& data) { return Write(data.data(), data.size()); }

  // Copies up to `size` bytes at `offset` of `from` by copy_file_range; the bytes copied,
  // or 0 or -1 where the kernel cannot copy between these files (the caller copies the
  // rest itself).
  ssize_t CopyFrom(int from, std::uint64_t offset, std::uint64_t size) {
    if (noKernelCopy_) return 0;
    auto in = static_cast<off_t>(offset);
    // In the output's writeback steps, so the writeback of each starts while the next is copied.
    const auto step = static_cast<std::uint64_t>(ReplaceFile::kWritebackStep);
    const std::size_t want = static_cast<std::size_t>(std::min(size, step));
    ssize_t got;
    do {
      got = ::copy_file_range(from, &in, file_.fd(), nullptr, want, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      noKernelCopy_ = true;
      return got;
    }
    file_.Wrote(static_cast<std::size_t>(got));
    position_ += static_cast<std::uint64_t>(got);
    return got;
  }

  bool WriteAt(std::uint64_t offset, const std::string& data) {
    if (::pwrite(file_.fd(), data.data(), data.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(data.size())) {
      errno_ = errno ? errno : EIO;
      return false;
    }
    return true;
  }

  bool TruncateTo(std::uint64_t offset) {
    if (::ftruncate(file_.fd(), static_cast<off_t>(offset)) != 0 ||
        ::lseek(file_.fd(), static_cast<off_t>(offset), SEEK_SET) < 0) {
      errno_ = errno;
      return false;
    }
    position_ = offset;
    return true;
  }

  // Syncs the output, gives it the target's place and syncs the directory.
  bool Commit(std::string& error) {
    if (errno_ == 0 && !file_.Commit()) errno_ = errno ? errno : EIO;
    if (errno_ != 0) {
      error = WriteError();
      return false;
    }
    return true;
  }

  std::string WriteError() const {
    return target_ + " kann nicht geschrieben werden: " + SystemReason(errno_ ? errno_ : EIO);
  }
  std::uint64_t Position() const { return position_; }

 private:
  ReplaceFile file_;
  UniqueFd copy_;
  std::string target_;
  int errno_ = 0;
  std::uint64_t position_ = 0;
  bool noKernelCopy_ = false;
};

bool CopyRange(int from, std::uint64_t offset, std::uint64_t size, Output& out, std::string& error) {
  // The kernel copies (sharing blocks where the file system can); a plain copy where it
  // cannot between these two files.
  while (size > 0) {
    const ssize_t got = out.CopyFrom(from, offset, size);
    if (got <= 0) break;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  std::vector<char> buffer(size > 0 ? kCopyBlock : 0);
  while (size > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size));
    const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(offset));
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      error = "Archiv kann nicht gelesen werden: " + (got < 0 ? SystemReason(errno) : std::string("zu kurz"));
      return false;
    }
    if (!out.Write(buffer.data(), static_cast<std::size_t>(got))) {
      error = out.WriteError();
      return false;
    }
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// --- names ---

std::string Normalised(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  while (name.rfind("./", 0) == 0) name.erase(0, 2);
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The forms of a member's path that a given name is compared with: as read, in the case
// it is stored in (as the archive manager lists it), and, for a name the manager cannot
// hold in CP1252, its stored bytes taken as CP1252.
std::vector<std::string> ComparedPaths(const ArchiveMember& member) {
  return {Normalised(StoredNameToNative(member.path)), Normalised(StoredNameToNative(member.storedCasePath)),
          Normalised(Cp1252ToUtf8(member.storedCasePath))};
}

// A native name compared without case, as DOS names are: letters CP1252 holds fold.
std::string FoldedName(const std::string& native) { return AnsiLowerCase(Utf8ToCp1252(native).value_or(native)); }

// --- adding ---

struct Input {
  std::string nativePath;  // as given or found
  std::string stored;      // UTF-8, "/"-separated
  std::int64_t time = 0;
  unsigned mode = 0;
  bool used = false;       // replaced a member or was appended
  std::uint64_t size = 0;  // when it was found
};

// The name under which a file is stored: relative, without "." parts and leading "/".
// Stored as UTF-8, the file name's own bytes, in both header kinds written here: level 2
// marked as Unix, whose readers (lhasa, LHa for Unix) make file names of the bytes as they
// are, and level 0 of the self-extracting program, which only readers on Linux see. Level 2
// separates directories by byte 0xFF, which UTF-8 never holds.
std::optional<std::string> StoredName(const std::string& native, std::string& problem) {
  std::string path = native;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  auto safe = SafeMemberPath(path);
  if (!safe) {
    problem = native + ": ein Name mit \"..\" wird nicht aufgenommen";
    return std::nullopt;
  }
  if (!IsValidUtf8(*safe)) {
    problem = native + ": der Name enthält Zeichen, die im Archiv nicht gespeichert werden können";
    return std::nullopt;
  }
  return safe;
}

std::string Octal(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", value);
  return text;
}

class Archiver {
 public:
  Archiver(const ToolEnvironment& environment, std::ostream& out, std::ostream& err)
      : environment_(environment), out_(out), err_(err) {}

  int Run(std::vector<std::string> args) {
    if (!args.empty() && !args.front().empty() && args.front().front() == '@') {
      const std::string file = args.front().substr(1);
      std::ifstream in(file, std::ios::binary);
      if (!in) return Fail("Antwortdatei " + file + " kann nicht gelesen werden", kToolUsage);
      std::ostringstream text;
      text << in.rdbuf();
      std::vector<std::string> words = SplitCommandLine(text.str());
      words.insert(words.end(), args.begin() + 1, args.end());
      args = std::move(words);
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      Help(out_);
      return kToolOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
      out_ << "vendolux-lha " << environment_.version << "\n";
      return kToolOk;
    }
    // -q may stand before the archive; "--" ends the options, so that an archive or a
    // name may begin with "-".
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
      if (!optionsEnded && arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (!optionsEnded && words.size() < 2 && arg.size() > 1 && arg[0] == '-') {
        if (arg != "-q") return Usage("unbekannte Option „" + arg + "“; möglich ist -q (nur Fehler ausgeben)");
        quiet_ = true;
        continue;
      }
      words.push_back(arg);
    }
    if (words.empty()) return Usage("es fehlt der Befehl");
    const char command =
        words[0].size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(words[0][0]))) : 0;
    if (command == 0 || std::string_view("amufdexlvts").find(command) == std::string_view::npos)
      return Usage("unbekannter Befehl „" + words[0] + "“; möglich sind a, m, u, f, d, e, x, l, v, t und s");
    if (words.size() < 2) return Usage("es fehlt das Archiv");
    archive_ = words[1];
    std::vector<std::string> rest(words.begin() + 2, words.end());
    // "-" is the standard input for the commands that only read an archive.
    std::optional<UniqueFd> standardInput;
    if (archive_ == "-") {
      if (std::string_view("lvt").find(command) == std::string_view::npos)
        return Usage("„-“ (Standardeingabe) ist als Archiv nur bei l, v und t möglich; eine Datei namens - heißt ./-");
      standardInput.emplace(CopyToUnnamedFile(STDIN_FILENO, false));
      if (standardInput->get() < 0)
        return Fail("die Standardeingabe kann nicht gelesen werden: " + SystemReason(errno));
      archive_ = "/proc/self/fd/" + std::to_string(standardInput->get());
      archiveName_ = "(Standardeingabe)";
    } else {
      archiveName_ = archive_;
    }
    // A command that changes the archive holds its lock from reading it to replacing it.
    if (std::string_view("amufd").find(command) != std::string_view::npos && !LockForChange(archive_))
      return kToolFailed;
    switch (command) {
      case 'a':
      case 'm':
      case 'u':
      case 'f':
        return Add(command, rest);
      case 'd':
        return Delete(rest);
      case 'e':
      case 'x':
        return Extract(rest, false);
      case 't':
        return Extract(rest, true);
      case 'l':
        return List(false);
      case 'v':
        return List(true);
      case 's':
        return SelfExtracting(rest);
      default:
        return Usage("unbekannter Befehl");
    }
  }

 private:
  static void Synopsis(std::ostream& stream) {
    stream << "Aufruf: vendolux-lha [-q] BEFEHL [--] ARCHIV [VERZEICHNIS/] [NAMEN...]\n"
              "        vendolux-lha @DATEI\n"
              "        vendolux-lha --help | --version\n";
  }
  static void Help(std::ostream& stream) {
    Synopsis(stream);
    stream << "\nBefehle:\n"
              "  a   fügt Dateien hinzu; gleichnamige im Archiv werden ersetzt\n"
              "  m   wie a, danach werden die aufgenommenen Dateien gelöscht\n"
              "  u   fügt nur Dateien hinzu, die neuer sind als die im Archiv oder dort fehlen\n"
              "  f   ersetzt nur Dateien, die schon im Archiv stehen und neuer sind\n"
              "  d   löscht die genannten Dateien aus dem Archiv\n"
              "  e   extrahiert (alle oder die genannten) mit ihren Verzeichnissen; vorhandene\n"
              "      Dateien gleichen Namens werden überschrieben\n"
              "  x   wie e\n"
              "  l   listet den Inhalt des Archivs\n"
              "  v   listet ausführlich: dazu Ebene, Rechte und Lage jedes Kopfes\n"
              "  t   prüft das Archiv: extrahiert im Speicher und vergleicht die CRCs, schreibt nichts\n"
              "  s   erzeugt das selbstentpackende Programm NAME.exe (ein Linux-Programm) im\n"
              "      VERZEICHNIS/ oder neben dem Archiv; eine vorhandene Datei wird ersetzt.\n"
              "      Es überschreibt beim Extrahieren keine vorhandene Datei (außer mit --overwrite)\n"
              "\nOptionen:\n"
              "  -q          nur Fehler ausgeben\n"
              "  --          beendet die Optionen: ein Archiv oder Name danach darf mit - beginnen\n"
              "  -           als ARCHIV von l, v und t: die Standardeingabe\n"
              "  @DATEI      liest die Befehlszeile aus DATEI\n"
              "  -h, --help  diese Hilfe\n"
              "  --version   die Version\n"
              "\nRückgabewert: 0 erledigt, 1 Fehler (auch wenn die Ausgabe nicht geschrieben werden\n"
              "kann), 2 falscher Aufruf.\n";
  }
  int Usage(const std::string& problem) {
    err_ << "vendolux-lha: " << Clean(problem) << ".\n";
    Synopsis(err_);
    return kToolUsage;
  }
  // What the commands report besides errors; nothing with -q.
  std::ostream& Say() { return quiet_ ? silent_ : out_; }

  // Long work shows how far it has come, unless only errors are wanted.
  void StartProgress(std::uint64_t total) {
    if (!quiet_) progress_.emplace(STDERR_FILENO, "vendolux-lha: " + archiveName_, total);
  }
  int Fail(const std::string& message, int status = kToolFailed) {
    if (progress_) progress_->Finish();  // the message starts on a line of its own
    err_ << "vendolux-lha: " << Clean(message) << "\n";
    return status;
  }
  // A rewrite that stopped before replacing the archive.
  int FailUnchanged(const std::string& message) { return Fail(message + "; das Archiv bleibt unverändert"); }
  void Problem(const std::string& message) {
    if (progress_) progress_->Finish();
    err_ << "vendolux-lha: " << Clean(message) << "\n";
    failed_ = true;
  }
  static std::string Clean(std::string text) { return WithoutControls(std::move(text)); }
  int Status() const { return failed_ ? kToolFailed : kToolOk; }

  // A member whose method neither we nor liblhasa can decode.
  static std::string UnsupportedMethodText(const std::string& shown, const std::string& method) {
    return shown + ": Methode " + method + " wird nicht unterstützt";
  }
  static std::string Size64Text() { return "größer als 4 GiB (64-Bit-Größenangabe), das liest vendolux-lha nicht"; }

  // The members the given names select, literally (never as patterns): a name selects
  // the members stored under that whole path; a name without a directory part otherwise
  // the one member of that file name, and none when several have it (they are named).
  // Names that select nothing are reported; `verb` says what would have happened.
  std::vector<bool> Select(const std::vector<std::string>& names, const ArchiveIndex& index, const char* verb) {
    std::vector<bool> selected(index.members.size(), false);
    for (const std::string& given : names) {
      const std::string name = Normalised(given);
      std::vector<std::size_t> whole, bare;
      for (std::size_t m = 0; m < index.members.size() && !name.empty(); ++m) {
        const std::vector<std::string> paths = ComparedPaths(index.members[m]);
        if (std::find(paths.begin(), paths.end(), name) != paths.end()) {
          whole.push_back(m);
        } else if (name.find('/') == std::string::npos &&
                   std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return BaseName(p) == name; })) {
          bare.push_back(m);
        }
      }
      const std::vector<std::size_t>& chosen = whole.empty() ? bare : whole;
      if (chosen.empty()) {
        Problem(given + " ist nicht im Archiv");
      } else if (whole.empty() && bare.size() > 1) {
        std::string candidates;
        for (std::size_t m : bare) candidates += (candidates.empty() ? "" : ", ") + Shown(index.members[m].path);
        Problem(given + " ist nicht eindeutig (" + candidates + "); nichts davon wird " + verb +
                ", geben Sie den Pfad an");
      } else {
        for (std::size_t m : chosen) selected[m] = true;
      }
    }
    return selected;
  }

  // Waits for another program that changes `path`; false (after saying so) when it keeps
  // the file for the whole wait.
  bool LockForChange(const std::string& path) {
    if (lock_.Lock(path) != FileChangeLock::Result::kBusy) return true;
    Fail(path +
         " wird gerade von einem anderen Programm geändert; nichts geändert, versuchen Sie es gleich noch einmal");
    return false;
  }

  bool ArchiveExists() const {
    struct stat info {};
    return ::stat(archive_.c_str(), &info) == 0;
  }

  // Reads the archive for a command that rewrites it.
  bool ReadForRewrite(ArchiveIndex& index) {
    std::string error;
    if (!WalkArchive(archive_, index, error)) {
      Problem(error);
      return false;
    }
    if (!index.complete) {
      Problem(index.members.empty()
                  ? archive_ + " ist kein LZH-Archiv; es bleibt unverändert"
                  : archive_ + " ist beschädigt oder enthält unbekannte Daten; es bleibt unverändert");
      return false;
    }
    return true;
  }

  void CollectInputs(const std::vector<std::string>& names, std::vector<Input>& inputs) {
    struct stat archiveInfo {};
    const bool haveArchive = ::stat(archive_.c_str(), &archiveInfo) == 0;
    std::map<std::string, bool> seen;
    // `native` names the file as given or found; `path` is where it lies.
    auto addFile = [&](const std::string& native, const std::string& path, const struct stat& info) {
      if (haveArchive && info.st_dev == archiveInfo.st_dev && info.st_ino == archiveInfo.st_ino) {
        Problem(native + " ist das Archiv selbst und wird nicht aufgenommen");
        return;
      }
      std::string problem;
      auto stored = StoredName(native, problem);
      if (!stored) {
        Problem(problem);
        return;
      }
      if (seen[*stored]) return;
      seen[*stored] = true;
      inputs.push_back({path, *stored, static_cast<std::int64_t>(info.st_mtime), info.st_mode & 0xFFFFu, false,
                        static_cast<std::uint64_t>(info.st_size)});
    };
    for (const std::string& name : names) {
      const std::string path = environment_.namesFrom.empty() || name.empty() || name.front() == '/'
                                   ? name
                                   : (fs::path(environment_.namesFrom) / name).string();
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) {
        Problem(name + " nicht gefunden");
        continue;
      }
      if (S_ISDIR(info.st_mode)) {
        std::vector<std::string> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
          if (it->is_regular_file(ec)) files.push_back(it->path().string());
        }
        if (ec) Problem(name + " kann nicht ganz gelesen werden: " + SystemReason(ec.value()));
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
          struct stat fileInfo {};
          if (::stat(file.c_str(), &fileInfo) == 0) addFile(name + file.substr(path.size()), file, fileInfo);
        }
      } else if (S_ISREG(info.st_mode)) {
        addFile(name, path, info);
      } else {
        Problem(name + " ist keine normale Datei und wird nicht aufgenommen");
      }
    }
  }

  enum class WriteResult { Ok, InputFailed, OutputFailed };

  // Compresses one file into the archive being written (stored when it does not shrink).
  WriteResult WriteMember(const Input& input, int level, Output& out, std::string& error, std::uint64_t& packedSize,
                          std::uint64_t& originalSize) {
    const int fd = ::open(input.nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = input.nativePath + " kann nicht gelesen werden: " + SystemReason(errno);
      return WriteResult::InputFailed;
    }
    const UniqueFd closeInput(fd);
    struct stat info {};
    ::fstat(fd, &info);
    if (static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull) {
      error = input.nativePath + " ist zu groß für ein LZH-Archiv (höchstens 4 GiB)";
      return WriteResult::InputFailed;
    }
    MemberHeader header;
    header.time = input.time;
    header.path = input.stored;
    header.hasMode = true;  // level 2 in its extended header, level 0 in its Unix area
    header.mode = input.mode;
    auto build = [&]() -> std::optional<std::string> {
      return level == 0 ? BuildLevel0Header(header) : std::optional<std::string>(BuildLevel2Header(header));
    };
    const auto placeholder = build();
    if (!placeholder) {
      error = input.nativePath + ": der Name ist zu lang für dieses Archiv";
      return WriteResult::InputFailed;
    }
    // A small member is packed in memory and written with its header at once; a larger
    // one goes out as it is packed, its header written again with the sizes at the end.
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    const bool small = size <= kSmallMember;
    packed_.clear();
    const std::uint64_t headerAt = out.Position();
    if (!small && !out.Write(*placeholder)) {
      error = out.WriteError();
      return WriteResult::OutputFailed;
    }
    const std::uint64_t dataAt = out.Position();
    bool inputError = false;
    const ReadFunction read = [&](unsigned char* data, std::size_t size) -> long {
      for (;;) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) inputError = true;
        if (got > 0 && progress_) progress_->Advance(static_cast<std::uint64_t>(got));
        return static_cast<long>(got);
      }
    };
    const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
      if (!small) return out.Write(data, size);
      packed_.append(reinterpret_cast<const char*>(data), size);
      return true;
    };
    EncodeResult result;
    if (size > 0) result = encoder_.Encode(read, write, size - 1);
    if (result.writeError) {
      error = out.WriteError();
      return WriteResult::OutputFailed;
    }
    if (size == 0 || result.limitReached || result.outputSize >= result.inputSize) {
      // Does not shrink: stored.
      packed_.clear();
      if (!small && !out.TruncateTo(dataAt)) {
        error = out.WriteError();
        return WriteResult::OutputFailed;
      }
      std::memcpy(header.method, "-lh0-", 5);
      if (::lseek(fd, 0, SEEK_SET) != 0) inputError = true;
      std::vector<unsigned char> buffer(kCopyBlock);
      std::uint16_t crc = 0;
      std::uint64_t total = 0;
      while (!inputError) {
        const long got = read(buffer.data(), buffer.size());
        if (got <= 0) break;
        crc = Crc16(crc, buffer.data(), static_cast<std::size_t>(got));
        total += static_cast<std::uint64_t>(got);
        if (!write(buffer.data(), static_cast<std::size_t>(got))) {
          error = out.WriteError();
          return WriteResult::OutputFailed;
        }
      }
      result.inputSize = total;
      result.outputSize = total;
      result.crc = crc;
    }
    if (inputError || result.readError || result.inputSize > 0xFFFFFFFFull) {
      error = input.nativePath + " kann nicht gelesen werden";
      if (!small) out.TruncateTo(headerAt);
      return WriteResult::InputFailed;
    }
    header.packedSize = static_cast<std::uint32_t>(result.outputSize);
    header.originalSize = static_cast<std::uint32_t>(result.inputSize);
    header.crc = result.crc;
    if (small) {
      std::string whole = *build();
      whole += packed_;
      if (!out.Write(whole)) {
        error = out.WriteError();
        return WriteResult::OutputFailed;
      }
    } else if (!out.WriteAt(headerAt, *build())) {
      error = out.WriteError();
      return WriteResult::OutputFailed;
    }
    packedSize = result.outputSize;
    originalSize = result.inputSize;
    return WriteResult::Ok;
  }

  static std::string Ratio(std::uint64_t packed, std::uint64_t original) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f%%",
                  original ? 100.0 * static_cast<double>(packed) / static_cast<double>(original) : 100.0);
    return text;
  }

  int Add(char command, const std::vector<std::string>& names) {
    if (names.empty()) return Fail("keine Dateien angegeben");
    const bool exists = ArchiveExists();
    if (!exists && command == 'f') return Fail("Archiv " + archive_ + " nicht gefunden");
    ArchiveIndex index;
    if (exists && !ReadForRewrite(index)) return Status();
    std::vector<Input> inputs;
    CollectInputs(names, inputs);

    // What each member becomes: kept (-1) or replaced by the input stored under its name:
    // the name as stored, and for level 0 and 1 (DOS, whose names ignore case) in any case.
    std::map<std::string, std::size_t> byName, byFoldedName;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      byName[Normalised(inputs[i].stored)] = i;
      byFoldedName[FoldedName(Normalised(inputs[i].stored))] = i;
    }
    std::vector<long> replacement(index.members.size(), -1);
    for (std::size_t m = 0; m < index.members.size(); ++m) {
      // Compared as file names: a member stored in CP1252 is the file of its UTF-8 name.
      const std::string stored = Normalised(StoredNameToNative(index.members[m].storedCasePath));
      std::optional<std::size_t> found;
      if (const auto exact = byName.find(stored); exact != byName.end()) {
        found = exact->second;
      } else if (index.members[m].level < 2) {
        if (const auto folded = byFoldedName.find(FoldedName(stored)); folded != byFoldedName.end())
          found = folded->second;
      }
      if (!found || inputs[*found].used) continue;
      Input& input = inputs[*found];
      input.used = true;  // present in the archive: never appended
      const ArchiveMember& member = index.members[m];
      // Level 0 and 1 keep the time in steps of two seconds.
      const std::int64_t fileTime = member.level < 2 ? (input.time & ~std::int64_t{1}) : input.time;
      const bool newer = fileTime > member.time;
      if (command == 'a' || command == 'm' || newer) replacement[m] = static_cast<long>(*found);
    }
    std::vector<std::size_t> appended;
    if (command != 'f') {
      for (std::size_t i = 0; i < inputs.size(); ++i)
        if (!inputs[i].used) appended.push_back(i);
    }
    const bool anyReplaced = std::any_of(replacement.begin(), replacement.end(), [](long r) { return r >= 0; });
    if (!anyReplaced && appended.empty()) {
      Say() << "Nichts zu tun: " << archive_ << " bleibt unverändert.\n";
      return Status();
    }

    const int level = index.ownSelfExtractor ? 0 : 2;
    int source = -1;
    if (exists) source = OpenRegularFile(archive_, nullptr);
    const UniqueFd closeSource(source);
    if (exists && source < 0) return Fail(archive_ + " kann nicht gelesen werden: " + SystemReason(errno));
    Output output;
    std::string error;
    if (!output.Open(archive_, source, NewFileMode(), error)) return FailUnchanged(error);
    if (index.prefixSize > 0 && !CopyRange(source, 0, index.prefixSize, output, error)) return Fail(error);

    std::uint64_t toPack = 0;
    for (const long r : replacement)
      if (r >= 0) toPack += inputs[static_cast<std::size_t>(r)].size;
    for (const std::size_t i : appended) toPack += inputs[i].size;
    StartProgress(toPack);
    std::vector<std::size_t> written;
    std::vector<std::string> report;
    auto writeInput = [&](std::size_t i, const char* verb) -> WriteResult {
      std::uint64_t packed = 0, original = 0;
      const WriteResult result = WriteMember(inputs[i], level, output, error, packed, original);
      if (result == WriteResult::Ok) {
        written.push_back(i);
        report.push_back(std::string(verb) + Shown(inputs[i].stored) + "  " + Ratio(packed, original));
      }
      return result;
    };
    for (std::size_t m = 0; m < index.members.size(); ++m) {
      const ArchiveMember& member = index.members[m];
      if (replacement[m] >= 0) {
        const WriteResult result = writeInput(static_cast<std::size_t>(replacement[m]), "Ersetzt:      ");
        if (result == WriteResult::OutputFailed) return FailUnchanged(error);
        if (result == WriteResult::Ok) continue;
        Problem(error + "; der alte Stand bleibt im Archiv");
      }
      if (!CopyRange(source, member.offset, member.headerSize + member.dataSize, output, error))
        return FailUnchanged(error);
    }
    for (std::size_t i : appended) {
      const WriteResult result = writeInput(i, "Hinzugefügt:  ");
      if (result == WriteResult::OutputFailed) return FailUnchanged(error);
      if (result == WriteResult::InputFailed) Problem(error);
    }
    if (!EndArchive(index, source, output, error)) return FailUnchanged(error);
    if (!output.Commit(error)) return FailUnchanged(error);
    for (const std::string& line : report) Say() << line << "\n";
    // The archive and its directory are synced: the sources can go.
    if (command == 'm') {
      for (std::size_t i : written) {
        if (::unlink(inputs[i].nativePath.c_str()) != 0)
          Problem(inputs[i].nativePath + " kann nicht gelöscht werden: " + SystemReason(errno));
      }
    }
    return Status();
  }

  int Delete(const std::vector<std::string>& names) {
    if (names.empty()) {
      Say() << "Keine Namen angegeben: nichts gelöscht, " << archive_ << " bleibt unverändert.\n";
      return kToolOk;
    }
    ArchiveIndex index;
    if (!ReadForRewrite(index)) return Status();
    const std::vector<bool> remove = Select(names, index, "gelöscht");
    if (std::none_of(remove.begin(), remove.end(), [](bool r) { return r; })) {
      Say() << "Nichts gelöscht: " << archive_ << " bleibt unverändert.\n";
      return Status();
    }
    struct stat named {};
    // Only a file with no further name goes; through a link or a further hard link every
    // name must see the change, so it is rewritten as usual.
    if (std::all_of(remove.begin(), remove.end(), [](bool r) { return r; }) && ::lstat(archive_.c_str(), &named) == 0 &&
        S_ISREG(named.st_mode) && named.st_nlink == 1)
      return RemoveEmptiedArchive(index);
    int source = OpenRegularFile(archive_, nullptr);
    if (source < 0) return Fail(archive_ + " kann nicht gelesen werden: " + SystemReason(errno));
    const UniqueFd closeSource(source);
    Output output;
    std::string error;
    if (!output.Open(archive_, source, NewFileMode(), error)) return FailUnchanged(error);
    if (!CopyRange(source, 0, index.prefixSize, output, error)) return FailUnchanged(error);
    for (std::size_t m = 0; m < index.members.size(); ++m) {
      const ArchiveMember& member = index.members[m];
      if (remove[m]) continue;
      if (!CopyRange(source, member.offset, member.headerSize + member.dataSize, output, error))
        return FailUnchanged(error);
    }
    if (!EndArchive(index, source, output, error)) return FailUnchanged(error);
    if (!output.Commit(error)) return FailUnchanged(error);
    for (std::size_t m = 0; m < index.members.size(); ++m)
      if (remove[m]) Say() << "Gelöscht:     " << Shown(index.members[m].path) << "\n";
    return Status();
  }

  // The end mark after the members, then what followed the old one (padding, a trailer of
  // another system: kept, as nothing is known to need it gone), or our trailer.
  static bool EndArchive(const ArchiveIndex& index, int source, Output& output, std::string& error) {
    if (!output.Write("\0", 1) || (index.ownSelfExtractor && !output.Write(BuildSfxTrailer(index.prefixSize)))) {
      error = output.WriteError();
      return false;
    }
    return index.trailerSize == 0 || CopyRange(source, index.trailerOffset, index.trailerSize, output, error);
  }

  // Every member is to go: an archive without members is no archive any reader knows, so
  // the file goes, as other LHA archivers do it.
  int RemoveEmptiedArchive(const ArchiveIndex& index) {
    if (::unlink(archive_.c_str()) != 0)
      return FailUnchanged(archive_ + " kann nicht entfernt werden: " + SystemReason(errno));
    SyncDirectoryOf(archive_);
    for (const ArchiveMember& member : index.members) Say() << "Gelöscht:     " << Shown(member.path) << "\n";
    Say() << archiveName_ << " enthielt keine Dateien mehr und wurde entfernt.\n";
    return Status();
  }

  // Extracts, or with `testOnly` decodes and checks each member without writing anything.
  int Extract(std::vector<std::string> names, bool testOnly) {
    std::string directory;
    if (!testOnly && !names.empty() && !names.front().empty() && names.front().back() == '/') {
      directory = names.front();
      names.erase(names.begin());
    }
    const char* done = testOnly ? "In Ordnung:   " : "Extrahiert:   ";
    ExtractDirectory target;
    std::string error;
    if (!testOnly && !target.Open(directory, error)) return Fail(error);
    // The whole list first where a name must be unique, or where a terminal shows the
    // progress and needs the total; otherwise the archive is walked once.
    ArchiveIndex index;
    std::vector<bool> selected;
    if (!names.empty() || (!quiet_ && ::isatty(STDERR_FILENO))) {
      if (!WalkArchive(archive_, index, error)) return Fail(error);
      selected = names.empty() ? std::vector<bool>(index.members.size(), true)
                               : Select(names, index, testOnly ? "geprüft" : "extrahiert");
      std::uint64_t toUnpack = 0;
      for (std::size_t m = 0; m < selected.size() && m < index.members.size(); ++m)
        if (selected[m]) toUnpack += index.members[m].originalSize;
      StartProgress(toUnpack);
    }
    const int archiveFd = OpenRegularFile(archive_, nullptr);
    const UniqueFd closeArchive(archiveFd);
    std::vector<unsigned char> buffer(kCopyBlock);
    std::size_t visited = 0;
    const MemberVisitor visit = [&](LHAFileHeader* header, const ArchiveMember& member, LHAReader* reader) {
      const std::size_t m = visited++;
      if (!names.empty() && (m >= selected.size() || !selected[m])) return true;
      const std::string shown = Shown(member.path);
      if (member.size64) {
        Problem(shown + ": " + Size64Text() +
                (testOnly ? "; nicht geprüft, die Dateien dahinter auch nicht"
                          : "; nicht extrahiert, die Dateien dahinter auch nicht"));
        return false;
      }
      const auto path = SafeMemberPath(StoredNameToNative(member.path));
      if (!path) {
        Problem(shown + ": \"..\" im Namen, wird nicht extrahiert");
        return true;
      }
      std::string problem;
      if (testOnly && (member.symlink || member.directory)) {
        Say() << done << Shown(*path) << (member.directory ? "/" : "") << "\n";
        return true;
      }
      if (member.symlink) {
        if (target.MakeSymlink(*path, member.symlinkTarget, problem))
          Say() << done << Shown(*path) << " -> " << Shown(member.symlinkTarget) << "\n";
        else
          Problem(problem);
        return true;
      }
      if (member.directory) {
        if (target.MakeDirectory(*path, problem))
          Say() << done << Shown(*path) << "/\n";
        else
          Problem(problem);
        return true;
      }
      if (!lha_decoder_for_name(header->compress_method)) {
        Problem(UnsupportedMethodText(shown, member.method));
        return true;
      }
      std::unique_ptr<ExtractDirectory::File> file;
      if (!testOnly) {
        file = target.CreateFile(*path, problem);
        if (!file) {
          Problem(problem);
          return true;
        }
      }
      const bool macBinary = header->os_type == LHA_OS_TYPE_MACOS;
      const int dictionaryBits = DecoderDictionaryBits(member.method.c_str());
      bool intact = false;
      bool decoded = false;
      if (dictionaryBits >= 0 && !macBinary) {
        // Our decoder, reading the packed data straight from the archive; its one CRC
        // pass covers what it writes. What it refuses goes to liblhasa's reader afresh,
        // which reads some tables ours does not.
        const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
          if (progress_) progress_->Advance(size);
          return !file || file->Write(data, size);
        };
        const DecodeResult result = DecodeLh(dictionaryBits, ReaderAt(archiveFd, member.offset + member.headerSize),
                                             member.dataSize, write, member.originalSize);
        if (result.writeError) {
          Problem(*path + " kann nicht geschrieben werden: " + SystemReason(file->Errno()));
          return true;
        }
        decoded = result.ok;
        intact = result.ok && result.crc == member.crc;
        if (!decoded && !testOnly) {
          file.reset();
          file = target.CreateFile(*path, problem);
          if (!file) {
            Problem(problem);
            return true;
          }
        }
      }
      if (!decoded) {
        std::uint16_t crc = 0;
        std::uint64_t total = 0;
        for (;;) {
          const std::size_t got = lha_reader_read(reader, buffer.data(), buffer.size());
          if (got == 0) break;
          crc = Crc16(crc, buffer.data(), got);
          total += got;
          if (progress_) progress_->Advance(got);
          if (file && !file->Write(buffer.data(), got)) {
            Problem(*path + " kann nicht geschrieben werden: " + SystemReason(file->Errno()));
            return true;
          }
        }
        intact = macBinary ? InnerCrcMatches(archiveFd, member) : total == member.originalSize && crc == member.crc;
      }
      if (!intact) {
        Problem(shown + (testOnly ? ": CRC-Fehler, die Daten sind beschädigt"
                                  : ": CRC-Fehler, die Daten sind beschädigt; nicht extrahiert"));
        return true;
      }
      // A member without a time stamp keeps the time of its extraction.
      if (file && !file->Commit(member.time == kNoTime ? -1 : member.time,
                                member.hasMode ? static_cast<int>(member.mode) : -1, problem)) {
        Problem(problem);
        return true;
      }
      Say() << done << Shown(*path) << "\n";
      return true;
    };
    if (!WalkArchive(archive_, index, error, visit)) return Fail(error);
    if (index.members.empty())
      Problem(archiveName_ + " enthält keine Dateien eines LZH-Archivs");
    else if (!index.complete && !index.members.back().size64)
      Problem(archiveName_ +
              (testOnly
                   ? ": hinter den gelesenen Dateien folgen unlesbare Daten"
                   : ": hinter den gelesenen Dateien folgen unlesbare Daten; was dort steht, wird nicht extrahiert"));
    return Status();
  }

  // `verbose` adds a line with level, permissions and where the header lies.
  int List(bool verbose) {
    ArchiveIndex index;
    std::string error;
    std::vector<std::string> lines;
    std::uint64_t totalOriginal = 0, totalPacked = 0;
    const MemberVisitor visit = [&](LHAFileHeader*, const ArchiveMember& member, LHAReader*) {
      char date[32] = "-";  // a member without a time stamp
      const std::time_t t = static_cast<std::time_t>(member.time);
      std::tm local{};
      if (member.time != kNoTime && localtime_r(&t, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
      char line[160];
      std::snprintf(
          line, sizeof line, "%10llu %10llu %s %-19s %-7s %04X  ", static_cast<unsigned long long>(member.originalSize),
          static_cast<unsigned long long>(member.dataSize), Ratio(member.dataSize, member.originalSize).c_str(), date,
          Clean(member.method).c_str(), member.crc);
      std::string text = line + Shown(member.path);
      if (member.symlink) text += " -> " + Shown(member.symlinkTarget);
      lines.push_back(text);
      if (verbose) {
        char more[160];
        std::snprintf(more, sizeof more, "%22s Ebene %d, Rechte %s, Kopf bei %llu (%llu Bytes)", "", member.level,
                      member.hasMode ? Octal(member.mode & 07777).c_str() : "-",
                      static_cast<unsigned long long>(member.offset),
                      static_cast<unsigned long long>(member.headerSize));
        lines.push_back(more);
      }
      totalOriginal += member.originalSize;
      totalPacked += member.dataSize;
      return true;
    };
    if (!WalkArchive(archive_, index, error, visit)) return Fail(error);
    if (index.members.empty()) return Fail(archiveName_ + " enthält keine Dateien eines LZH-Archivs");
    out_ << "Archiv " << archiveName_ << "\n";
    out_ << "  Original    Gepackt   Rate  Datum      Zeit     Methode CRC   Name\n";
    out_ << "---------- ---------- ------ ------------------- ------- ----  ----------------\n";
    for (const std::string& line : lines) out_ << line << "\n";
    out_ << "---------- ---------- ------\n";
    char line[96];
    std::snprintf(line, sizeof line, "%10llu %10llu %s  %zu %s\n", static_cast<unsigned long long>(totalOriginal),
                  static_cast<unsigned long long>(totalPacked), Ratio(totalPacked, totalOriginal).c_str(),
                  index.members.size(), index.members.size() == 1 ? "Datei" : "Dateien");
    out_ << line;
    if (index.members.back().size64)
      Problem(archiveName_ + ": " + Shown(index.members.back().path) + ": " + Size64Text() +
              "; die Dateien dahinter werden nicht gelesen");
    else if (!index.complete)
      Problem(archiveName_ + ": hinter den gelisteten Dateien folgen unlesbare Daten");
    return Status();
  }

  int SelfExtracting(const std::vector<std::string>& rest) {
    if (rest.size() > 1) return Usage("ein Argument zu viel: „" + rest[1] + "“; s nimmt nur ein VERZEICHNIS/");
    const fs::path archivePath(archive_);
    std::string directory =
        rest.empty() ? (archivePath.has_parent_path() ? archivePath.parent_path().string() : ".") : rest.front();
    if (directory.empty()) directory = ".";
    if (directory.back() != '/') directory += '/';
    const std::string target = directory + archivePath.stem().string() + ".exe";
    // Whatever path names it: the archive would be read while the program is written, in
    // place where the file has a further hard link.
    struct stat archiveFile {};
    struct stat targetFile {};
    if (::stat(archive_.c_str(), &archiveFile) == 0 && ::lstat(target.c_str(), &targetFile) == 0 &&
        archiveFile.st_dev == targetFile.st_dev && archiveFile.st_ino == targetFile.st_ino)
      return Fail(target + " ist das Archiv selbst");
    if (!LockForChange(target)) return kToolFailed;
    const int stub = ::open(environment_.sfxStub.c_str(), O_RDONLY | O_CLOEXEC);
    if (environment_.sfxStub.empty() || stub < 0)
      return Fail("das Extrahierprogramm " + environment_.sfxStub + " fehlt; die Installation ist unvollständig");
    const UniqueFd closeStub(stub);
    const UniqueFd closeArchive(OpenRegularFile(archive_, nullptr));
    struct stat stubInfo {};
    ::fstat(stub, &stubInfo);

    Output output(ReplaceFile::AtLink::kReplace);
    std::string error;
    int noSource = -1;
    if (!output.Open(target, noSource, NewFileMode() | ((NewFileMode() & 0444) >> 2), error)) return Fail(error);
    if (!CopyRange(stub, 0, static_cast<std::uint64_t>(stubInfo.st_size), output, error)) return Fail(error);
    const std::uint64_t prefix = output.Position();
    bool fatal = false;
    std::vector<std::string> report;
    struct stat archiveInfo {};
    if (::stat(archive_.c_str(), &archiveInfo) == 0) StartProgress(static_cast<std::uint64_t>(archiveInfo.st_size));
    const MemberVisitor visit = [&](LHAFileHeader* lhaHeader, const ArchiveMember& member, LHAReader* reader) {
      const std::string shown = Shown(member.path);
      if (member.size64) {
        error = shown + ": " + Size64Text();
        return !(fatal = true);
      }
      if (!member.symlink && !member.directory && !lha_decoder_for_name(lhaHeader->compress_method)) {
        // As extracting says it: no method, no self-extracting program.
        error = UnsupportedMethodText(shown, member.method);
        return !(fatal = true);
      }
      if (member.symlink) {
        err_ << "vendolux-lha: " << shown << ": symbolische Verweise nimmt das selbstentpackende Programm nicht auf\n";
        return true;
      }
      if (member.directory) return true;
      // Stored as the extractor will write it: below its directory, as extracting does.
      const auto path = SafeMemberPath(member.path);
      if (!path) {
        error = shown + ": \"..\" im Namen, das selbstentpackende Programm würde die Datei nicht extrahieren";
        return !(fatal = true);
      }
      MemberHeader header;
      header.path = StoredNameToNative(*path);  // stored as this archiver stores names
      header.time = member.time;
      header.crc = member.crc;
      header.originalSize = static_cast<std::uint32_t>(member.originalSize);
      header.hasMode = member.hasMode;
      header.mode = member.mode;
      if (!BuildLevel0Header(header)) {
        error = shown + ": der Name ist zu lang für ein selbstentpackendes Programm";
        return !(fatal = true);
      }
      // MacLHA's members hold a MacBinary header that extracting leaves out (liblhasa's
      // reader strips it, the CRC covers it): they are compressed anew from what
      // extracting gives, as are the methods the extractor does not know.
      const bool macBinary = lhaHeader->os_type == LHA_OS_TYPE_MACOS;
      if (!macBinary && DecoderDictionaryBits(member.method.c_str()) >= 0 &&
          ExtractorReads(closeArchive.get(), member)) {
        std::memcpy(header.method, member.method.c_str(), 5);
        header.packedSize = static_cast<std::uint32_t>(member.dataSize);
        if (!output.Write(*BuildLevel0Header(header)) ||
            !CopyRange(closeArchive.get(), member.offset + member.headerSize, member.dataSize, output, error)) {
          if (error.empty()) error = output.WriteError();
          return !(fatal = true);
        }
      } else {
        // A method the extractor does not know, or data it would not read as liblhasa
        // does (a table liblhasa tolerates): compressed anew.
        const std::uint64_t headerAt = output.Position();
        if (!output.Write(*BuildLevel0Header(header))) {
          error = output.WriteError();
          return !(fatal = true);
        }
        const ReadFunction read = [&](unsigned char* data, std::size_t size) -> long {
          return static_cast<long>(lha_reader_read(reader, data, size));
        };
        const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
          return output.Write(data, size);
        };
        const EncodeResult result = EncodeLh5(read, write);
        if (result.writeError) {
          error = output.WriteError();
          return !(fatal = true);
        }
        const bool intact = macBinary ? InnerCrcMatches(closeArchive.get(), member)
                                      : result.crc == member.crc && result.inputSize == member.originalSize;
        if (!intact || result.inputSize > 0xFFFFFFFFull) {
          error = shown + ": CRC-Fehler, die Daten sind beschädigt";
          return !(fatal = true);
        }
        header.crc = result.crc;
        header.originalSize = static_cast<std::uint32_t>(result.inputSize);
        header.packedSize = static_cast<std::uint32_t>(result.outputSize);
        if (!output.WriteAt(headerAt, *BuildLevel0Header(header))) {
          error = output.WriteError();
          return !(fatal = true);
        }
      }
      if (progress_) progress_->Advance(member.headerSize + member.dataSize);
      report.push_back(shown);
      return true;
    };
    ArchiveIndex index;
    if (!WalkArchive(archive_, index, error, visit)) return Fail(error);
    if (fatal) return Fail(error + "; " + target + " wird nicht geschrieben");
    // Never a program that holds a part of the archive only.
    if (!index.complete && !index.members.empty())
      return Fail(archive_ + ": hinter den lesbaren Dateien folgen unlesbare Daten; " + target +
                  " wird nicht geschrieben");
    if (report.empty()) return Fail(archive_ + " enthält keine Dateien; " + target + " wird nicht geschrieben");
    if (!output.Write("\0", 1) || !output.Write(BuildSfxTrailer(prefix))) return Fail(output.WriteError());
    if (!output.Commit(error)) return Fail(error);
    for (const std::string& name : report) Say() << "Aufgenommen:  " << name << "\n";
    Say() << "Selbstentpackendes Programm " << target << " geschrieben.\n";
    return Status();
  }

  const ToolEnvironment& environment_;
  std::ostream& out_;
  std::ostream& err_;
  std::string archive_;
  std::string archiveName_;                   // the archive as messages name it
  std::optional<TerminalProgress> progress_;  // of the long commands, on a terminal
  FileChangeLock lock_;
  bool failed_ = false;
  bool quiet_ = false;
  std::ostream silent_{nullptr};
  Lh5Encoder encoder_;  // one for all members
  std::string packed_;  // a small member's packed data
};

}  // namespace

int RunArchiver(const std::vector<std::string>& args, const ToolEnvironment& environment, std::ostream& out,
                std::ostream& err) {
  Archiver archiver(environment, out, err);
  return archiver.Run(args);
}

std::string FindSfxStub(const std::string& archiverExecutable, const std::string& installedDirectory) {
  const fs::path directory = fs::path(archiverExecutable).parent_path();
  for (const fs::path& candidate :
       {directory / "vendolux-lha-sfx", directory / installedDirectory / "vendolux-lha-sfx"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return (directory / "vendolux-lha-sfx").string();
}

}  // namespace vlx::lzh
