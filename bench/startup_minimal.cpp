// The reference of the start-up benchmark: the smallest Qt Widgets program that shows a
// main window of the same size and, like vendolux with VENDOLUX_STARTUP_MARKER set,
// prints the marker after its first paint and ends.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>

class Shown : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [] {
        std::fprintf(stdout, "%s\n", qgetenv("VENDOLUX_STARTUP_MARKER").constData());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("&Datei"));
  auto* central = new QWidget(&window);
  window.setCentralWidget(central);
  Shown shown;
  central->installEventFilter(&shown);
  window.setWindowTitle(QStringLiteral("minimal"));
  window.move(50, 50);
  window.resize(550, 350);
  window.show();
  return app.exec();
}
