#include "components/qt/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace loopchart::qt {
namespace {

int signal_pipe[2] = {-1, -1};  // written by the handler, read by the loop

extern "C" void OnTerminationSignal(int signal_number) {
  const char byte = static_cast<char>(signal_number);
  // Nothing to do if the loop is far behind: one pending close is enough.
  [[maybe_unused]] const auto written = ::write(signal_pipe[1], &byte, 1);
}

}  // namespace

void InstallTerminationSignalHandlers(std::function<void()> close) {
  if (signal_pipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return;
  for (const int fd : signal_pipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(signal_pipe[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(signal_pipe[1], F_SETFD, FD_CLOEXEC);

  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [close = std::move(close)] {
    char bytes[16];
    while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    close();
  });

  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace loopchart::qt
