#include "platform/ui/help_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vlx {
namespace {

const char kHelpResource[] = ":/help";

}  // namespace

HelpOpener& Help() {
  static DesktopHelpOpener desktopOpener;
  return ReplaceableService<HelpOpener>::Current(desktopOpener);
}

HelpOpener* SetHelpOpener(HelpOpener* opener) {
  return ReplaceableService<HelpOpener>::Replace(opener);
}

void OpenHelpContents(QWidget* owner) { Help().OpenTopic(owner, kHelpContents); }
void OpenHelpTopic(QWidget* owner, int context) { Help().OpenTopic(owner, context); }

bool ExtractHelpPages(const QString& directory) {
  QDir target(directory);
  if (!target.mkpath(QStringLiteral("."))) return false;
  bool wroteAny = false;
  const QString root = QString::fromLatin1(kHelpResource);
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString relative = source.mid(root.size() + 1);
    const QString destination = target.filePath(relative);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QFile::remove(destination);
    if (QFile::copy(source, destination)) {
      // Resource copies come out read-only; keep them replaceable by the next run.
      QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther);
      wroteAny = true;
    }
  }
  return wroteAny;
}

QUrl HelpPageUrl(const QString& directory, int context) {
  const QString page =
      context == kHelpContents ? QStringLiteral("index.html") : QStringLiteral("%1.html").arg(context);
  return QUrl::fromLocalFile(QDir(directory).absoluteFilePath(page));
}

DesktopHelpOpener::DesktopHelpOpener(QString directory) : directory_(std::move(directory)) {}

void DesktopHelpOpener::OpenTopic(QWidget*, int context) {
  if (directory_.isEmpty()) {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
    directory_ = cache + QStringLiteral("/vendolux/help");
  }
  // Once per run, so the pages always match the program.
  if (!extracted_) extracted_ = ExtractHelpPages(directory_);
  QDesktopServices::openUrl(HelpPageUrl(directory_, context));
}

}  // namespace vlx
