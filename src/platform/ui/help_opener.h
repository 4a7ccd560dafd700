#pragma once
// Help pages: HTML pages built into the program (resources/help/, ":/help/"), a contents
// page "index.html" and one page "<context number>.html" per topic, shown in the
// program's own help window.
#include <QPointer>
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

class THelpWindow;

// The opener in use (the help window unless replaced).
HelpOpener& Help();
// Replaces the opener; nullptr restores the real one. Returns the previous replacement.
HelpOpener* SetHelpOpener(HelpOpener* opener);

// Shortcuts through the opener in use.
void OpenHelpContents(QWidget* owner);
void OpenHelpTopic(QWidget* owner, int context);

// The page of a context: "qrc:/help/index.html" for kHelpContents, else
// "qrc:/help/<n>.html"; the contents page for a number without a page of its own.
QUrl HelpPageUrl(int context);

// Shows the page in one help window, created on first use and reused after.
class HelpWindowOpener : public HelpOpener {
 public:
  HelpWindowOpener() = default;
  ~HelpWindowOpener() override;
  HelpWindowOpener(const HelpWindowOpener&) = delete;
  HelpWindowOpener& operator=(const HelpWindowOpener&) = delete;

  void OpenTopic(QWidget* owner, int context) override;
  // The window, or null before the first request.
  THelpWindow* Window() const;

 private:
  QPointer<THelpWindow> window_;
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
