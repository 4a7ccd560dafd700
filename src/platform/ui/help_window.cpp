/*
 * A single top-level help window around a QTextBrowser with contents, back and forward buttons.
 * ShowPage loads a page, places the window beside its owner on the first showing only, and brings
 * it forward. The buttons follow the browser's history signals, and the title follows each page's
 * document title. When a modal dialog blocks the window, event queues FollowModalWindow, which
 * makes that dialog's window the transient parent so help stays usable. ShowPage also calls it,
 * after creating the native window.
 */
#include "platform/ui/help_window.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/ui/help_opener.h"

namespace vlx {

THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(QStringLiteral("Vendolux-Hilfe"));
  QIcon icon;
  // All three sizes go into one icon, so the platform can pick the best fit for each place the
  // icon appears.
  for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/images/vendolux-%1.png").arg(size));
  setWindowIcon(icon);
  setWindowModality(Qt::NonModal);
  // The main window's end ends the program, whether help is open or not.
  setAttribute(Qt::WA_QuitOnClose, false);

  browser_ = new QTextBrowser;
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  // Links within the help resources open in this browser, and external links go to the system's
  // browser.
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);
  // The pages' own style sheet, which the browser does not fetch through their <link>.
  QFile css(QStringLiteral(":/help/hilfe.css"));
  // If the style sheet cannot be opened, the pages show with the browser's default look.
  if (css.open(QIODevice::ReadOnly)) browser_->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));

  auto makeButton = [this](QStyle::StandardPixmap icon, const QString& text, const char* name) {
    auto* button = new QPushButton(style()->standardIcon(icon), text);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // Tab focus only: a click on a button does not take focus away from the page.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
  };
  contents_ = makeButton(QStyle::SP_DirHomeIcon, QStringLiteral("&Inhalt"), "contentsButton");
  back_ = makeButton(QStyle::SP_ArrowBack, QStringLiteral("&Zurück"), "backButton");
  forward_ = makeButton(QStyle::SP_ArrowForward, QStringLiteral("&Vorwärts"), "forwardButton");
  // Both stay disabled until the browser's history signals report somewhere to go.
  back_->setEnabled(false);
  forward_->setEnabled(false);

  connect(contents_, &QPushButton::clicked, this, [this] { browser_->setSource(HelpPageUrl(kHelpContents)); });
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    // A page without a title leaves the window with its default title.
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vendolux-Hilfe") : title);
  });

  // Escape only hides the window, since close does not delete it, and the opener reuses the same
  // object later.
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);
  // Focus given to the window goes to the browser, so keys scroll the page.
  setFocusProxy(browser_);
  resize(660, 560);
}

void THelpWindow::ShowPage(QWidget* owner, const QUrl& page) {
  // Loading only on a change keeps the history and scroll position when the same page is asked for
  // again.
  if (browser_->source() != page) browser_->setSource(page);
  // Only the first showing is placed; after that the window stays wherever the user moved it.
  if (!placed_) {
    PlaceBeside(owner);
    placed_ = true;
  }
  // The native window first, so that it is known as the modal window's own before it
  // is mapped.
  winId();
  FollowModalWindow();
  // A minimized window has to be restored, because show() alone would leave it minimized.
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
  browser_->setFocus();
}

bool THelpWindow::event(QEvent* event) {
  // A modal dialog opened while help is shown: help stays usable beside it.
  if (event->type() == QEvent::WindowBlocked)
    QMetaObject::invokeMethod(this, &THelpWindow::FollowModalWindow, Qt::QueuedConnection);
  return QWidget::event(event);
}

void THelpWindow::FollowModalWindow() {
  QWindow* handle = windowHandle();
  if (!handle) return;
  QWidget* modal = QApplication::activeModalWidget();
  // The help window never becomes its own parent. With no modal widget, or help itself modal, the
  // parent is cleared.
  QWindow* parent = modal && modal != this ? modal->window()->windowHandle() : nullptr;
  // Set only on a change, so the native window's parent is not reset needlessly.
  if (handle->transientParent() != parent) handle->setTransientParent(parent);
}

void THelpWindow::PlaceBeside(QWidget* owner) {
  QWidget* anchor = owner ? owner->window() : QApplication::activeWindow();
  // With no anchor, or with help itself as the active window, Qt's own placement stands.
  if (!anchor || anchor == this) return;
  // Without a screen the position below is not clamped.
  const QRect screen = anchor->screen() ? anchor->screen()->availableGeometry() : QRect();
  const QRect frame = anchor->frameGeometry();
  // The frame sits 8 pixels right of the owner's frame with the top edges aligned. A frame ending
  // at x 900 on a 1920-wide screen puts the 660-wide help at x 908, which fits.
  QPoint at(frame.right() + 8, frame.top());
  if (screen.isValid()) {
    // To the right of the owner where there is room, else as far right as the screen allows.
    if (at.x() + width() > screen.right()) at.setX(qMax(screen.left(), screen.right() - width()));
    if (at.y() + height() > screen.bottom()) at.setY(qMax(screen.top(), screen.bottom() - height()));
  }
  move(at);
}

}  // namespace vlx
