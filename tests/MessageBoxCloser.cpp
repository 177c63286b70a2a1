// Linked into test builds of the program: once Qt runs, it watches for a modal
// message box, prints "report: <text>" on standard output and closes the box.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void WatchForMessageBoxes() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("report: %s\n", box->text().toUtf8().constData());
      std::fflush(stdout);
      box->accept();
    }
  });
  timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForMessageBoxes)
