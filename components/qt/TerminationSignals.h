#pragma once

#include <functional>

namespace loopchart::qt {

// SIGINT and SIGTERM run `close` from the event loop (never inside the signal
// handler), once per signal. Installed once, after the QApplication exists.
void InstallTerminationSignalHandlers(std::function<void()> close);

}  // namespace loopchart::qt
