#pragma once
// Help pages: HTML pages built into the program (resources/help/), a contents page
// "index.html" and one page "<context number>.html" per topic. They are copied to a
// directory on disk and opened in the desktop's viewer, a separate program that is
// never waited for. A missing page is the viewer's to report.
#include <QString>
#include <QUrl>

#include <vector>

#include "platform/ui/replaceable_service.h"

class QWidget;

namespace vlx {

// Context number 0 stands for the contents page.
inline constexpr int kHelpContents = 0;

class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual void OpenTopic(QWidget* owner, int context) = 0;
};

// The opener in use (the desktop viewer unless replaced).
HelpOpener& Help();
// Replaces the opener; nullptr restores the real one. Returns the previous replacement.
HelpOpener* SetHelpOpener(HelpOpener* opener);

// Shortcuts through the opener in use.
void OpenHelpContents(QWidget* owner);
void OpenHelpTopic(QWidget* owner, int context);

// Copies the built-in help pages into `directory` (created if needed, existing pages
// overwritten). False when nothing could be written.
bool ExtractHelpPages(const QString& directory);
// The page of a context in `directory`: index.html for kHelpContents, else "<n>.html".
QUrl HelpPageUrl(const QString& directory, int context);

class DesktopHelpOpener : public HelpOpener {
 public:
  // Pages go to `directory`; empty means the user's cache directory.
  explicit DesktopHelpOpener(QString directory = {});
  void OpenTopic(QWidget* owner, int context) override;

 private:
  QString directory_;
  bool extracted_ = false;
};

// For tests: records the owner and context of every request.
class RecordingHelpOpener : public HelpOpener {
 public:
  struct Request {
    QWidget* owner;
    int context;
  };
  void OpenTopic(QWidget* owner, int context) override { requests.push_back({owner, context}); }
  std::vector<Request> requests;
};

using ScopedHelpOpener = ScopedService<HelpOpener>;

}  // namespace vlx
