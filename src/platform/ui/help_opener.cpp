/*
 * Sends help requests through a replaceable opener whose default keeps one help window. It also
 * maps a context number to a page address in the built-in resources, with the contents page
 * standing in for any page that is not there.
 */
#include "platform/ui/help_opener.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/ui/help_window.h"

namespace vlx {

HelpOpener& Help() {
  static HelpWindowOpener windowOpener;
  return ReplaceableService<HelpOpener>::Current(windowOpener);
}

HelpOpener* SetHelpOpener(HelpOpener* opener) { return ReplaceableService<HelpOpener>::Replace(opener); }

void OpenHelpContents(QWidget* owner) { Help().OpenTopic(owner, kHelpContents); }
void OpenHelpTopic(QWidget* owner, int context) { Help().OpenTopic(owner, context); }

QUrl HelpPageUrl(int context) {
  const QString contents = QStringLiteral("index.html");
  // For example, context 42 gives "42.html".
  const QString page = context == kHelpContents ? contents : QStringLiteral("%1.html").arg(context);
  // Existence is checked through the ":/" resource path, while the address handed to the browser
  // uses the "qrc:" scheme.
  if (QFile::exists(QStringLiteral(":/help/") + page)) return QUrl(QStringLiteral("qrc:/help/") + page);
  return QUrl(QStringLiteral("qrc:/help/") + contents);
}

HelpWindowOpener::~HelpWindowOpener() {
  // Widgets outlive the application object only as leftovers of the process's end.
  if (QCoreApplication::instance()) delete window_.data();
}

THelpWindow* HelpWindowOpener::Window() const { return window_.data(); }

void HelpWindowOpener::OpenTopic(QWidget* owner, int context) {
  // The QPointer becomes null if the window is deleted, so the next request creates a new one.
  if (!window_) window_ = new THelpWindow;
  window_->ShowPage(owner, HelpPageUrl(context));
}

}  // namespace vlx
