#pragma once
// The system clipboard through one replaceable service: the application's clipboard in
// the program, a recording one in tests.
#include <QMimeData>
#include <memory>
#include <string_view>

#include "platform/ui/replaceable_service.h"

namespace vlx {

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  // Hands `data` to the clipboard, which owns it from then on.
  virtual void SetMimeData(std::unique_ptr<QMimeData> data) = 0;
};

// The service in use (QGuiApplication's clipboard unless replaced).
ClipboardService& Clipboard();
// Replaces the service; nullptr restores the real one. Returns the previous replacement.
ClipboardService* SetClipboardService(ClipboardService* service);

// The MIME type of the CSV form of a text.
inline constexpr char kCsvMimeType[] = "text/csv";

// Puts a CP1252 text on the clipboard as Unicode text with its line ends as they are, and
// beside it `csvUtf8` (if not empty) as text/csv.
void PutTextOnClipboard(std::string_view cp1252, std::string_view csvUtf8 = {});

class QtClipboardService : public ClipboardService {
 public:
  void SetMimeData(std::unique_ptr<QMimeData> data) override;
};

// For tests: keeps the data handed over last and counts the hand-overs.
class RecordingClipboardService : public ClipboardService {
 public:
  void SetMimeData(std::unique_ptr<QMimeData> data) override {
    last = std::move(data);
    ++sets;
  }
  std::unique_ptr<QMimeData> last;
  int sets = 0;
};

using ScopedClipboardService = ScopedService<ClipboardService>;

}  // namespace vlx
