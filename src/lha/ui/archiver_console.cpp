/*
 * Implements the archiver's console windows and the starter that opens them. A console either only
 * shows a text or runs the archiver from a command line split into words, the first being the
 * program and the rest its arguments, and appends the program's merged output as it arrives. Its
 * lifetime follows the process: a close while it runs only hides it, and the finished or
 * failed-to-start signal then deletes it; a console destroyed earlier leaves the process to delete
 * itself when it ends.
 */
#include "lha/ui/archiver_console.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <optional>

#include "lha/archiver/stored_name.h"
#include "platform/cp1252.h"
#include "platform/ui/program_launcher.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

// A UTF-8 text as the console shows it: names from an archive steer nothing here either.
QString Shown(std::string utf8) { return QString::fromStdString(lzh::WithoutControls(std::move(utf8))); }

// The program's output: its lines as they are, control characters within them as "?".
QString ShownOutput(const QByteArray& bytes) {
  // Splitting first keeps the newlines out of Shown, so line breaks survive while the text of each
  // line is cleaned.
  QString shown;
  const QList<QByteArray> lines = bytes.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) shown += QLatin1Char('\n');
    shown += Shown(lines[i].toStdString());
  }
  return shown;
}

}  // namespace

TArchiverConsole::TArchiverConsole(QWidget* owner, const std::string& text)
    : QWidget(owner, Qt::Window), output_(new QPlainTextEdit), process_(new QProcess(this)) {
  SetUp();
  setWindowTitle(QStringLiteral("LHA"));
  Append(ToQt(text) + QLatin1Char('\n'));
}

void TArchiverConsole::SetUp() {
  // Once a close is accepted the window deletes itself, so nothing else owns a console after Show.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("archiverConsole"));
  output_->setReadOnly(true);
  output_->setObjectName(QStringLiteral("archiverOutput"));
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  output_->setFont(font);
  // No wrapping keeps the listing's columns aligned.
  output_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(output_);
  resize(720, 360);
}

TArchiverConsole::TArchiverConsole(QWidget* owner, const std::string& commandLine, const std::string& directory,
                                   const std::string& caption)
    : QWidget(owner, Qt::Window), output_(new QPlainTextEdit), process_(new QProcess(this)) {
  SetUp();
  setWindowTitle(ToQt(caption));
  // Standard output and error come through one channel, so readyRead and readAll see both
  // together.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  if (!directory.empty()) process_->setWorkingDirectory(ToQt(directory));
  connect(process_, &QProcess::readyRead, this, [this] { Append(ShownOutput(process_->readAll())); });
  connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    Append(status == QProcess::NormalExit ? QStringLiteral("\n--- LHA beendet, Status %1 ---\n").arg(code)
                                          : QStringLiteral("\n--- LHA abgebrochen ---\n"));
    // closeWhenDone_ is set only when a close came while the archiver ran; the hidden window is
    // deleted here then.
    if (closeWhenDone_) deleteLater();
  });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // Only a failure to start comes without a finished signal, so only it needs its own message
    // and its own deletion here.
    if (error != QProcess::FailedToStart) return;
    Append(QStringLiteral("LHA kann nicht gestartet werden: ") + process_->program() + QLatin1Char('\n'));
    if (closeWhenDone_) deleteLater();
  });

  const std::vector<std::string> words = SplitCommandLine(commandLine);
  QStringList arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments << ToQt(words[i]);
  Append(Shown(Cp1252ToUtf8(commandLine)) + QLatin1Char('\n'));
  // An empty command line starts nothing; the process stays NotRunning and the console counts as
  // finished.
  if (!words.empty()) process_->start(ToQt(words.front()), arguments);
}

TArchiverConsole::~TArchiverConsole() {
  if (process_->state() != QProcess::NotRunning) {
    // The program ends: let the archiver finish on its own rather than kill it mid-write.
    process_->disconnect(this);
    // Without a parent the running QProcess is not deleted, and so not killed, with the window;
    // disconnecting first keeps its signals from reaching the destroyed console.
    process_->setParent(nullptr);
    QObject::connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
  }
}

void TArchiverConsole::closeEvent(QCloseEvent* event) {
  if (process_->state() != QProcess::NotRunning) {
    // Ignoring the event keeps the hidden window alive; the finished handler deletes it later.
    closeWhenDone_ = true;
    hide();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TArchiverConsole::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && Finished()) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TArchiverConsole::Append(const QString& text) {
  // Moving to the end first puts the text after anything the user clicked into; moving again keeps
  // the view on the newest output.
  output_->moveCursor(QTextCursor::End);
  output_->insertPlainText(text);
  output_->moveCursor(QTextCursor::End);
}

void ConsoleArchiverStarter::Start(const std::string& commandLine, const std::string& directory,
                                   const std::string& caption) {
  Show(new TArchiverConsole(owner_, commandLine, directory, caption));
}

void ConsoleArchiverStarter::ShowNotStarted(const std::string& text) { Show(new TArchiverConsole(owner_, text)); }

void ConsoleArchiverStarter::Show(TArchiverConsole* console) {
  // Every finished, visible console other than the new one is closed; the new one takes the place
  // of the last of them in topLevelWidgets order.
  std::optional<QRect> place;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* other = qobject_cast<TArchiverConsole*>(window);
    if (!other || other == console || !other->isVisible() || !other->Finished()) continue;
    place = other->geometry();
    other->close();
  }
  if (place) console->setGeometry(*place);
  console->show();
}

}  // namespace vlx
