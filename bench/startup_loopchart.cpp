// The program's entry as app/main.cpp has it, built from the same layout and
// classes, with a probe: at the end of the chart's first paint it prints the
// time, then drives 1,000 ticks, each repainting the chart, prints the peak
// resident memory and ends the loop; with "first-paint" it ends at the end of
// the first paint. Run by loopchart_startup_bench.
#include <QCoreApplication>

#include "bench/StartupProbe.h"
#include "components/Application.h"
#include "components/Exception.h"
#include "components/qt/QtBackend.h"
#include "ui/MainForm.h"

namespace {

void ThousandTicksThenQuit() {
  const long before = Form1->Chart1->FramesPainted();
  for (int tick = 0; tick < 1000; ++tick) {
    RunHandlersSafely([] { Form1->Timer1->PeerTick(); });
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  loopchart::bench::PrintPeakResident(static_cast<int>(Form1->Chart1->FramesPainted() - before));
  Application->Terminate();
}

}  // namespace

int main(int argc, char** argv) {
  const bool first_paint_only = loopchart::bench::EndsAtFirstPaint(argc, argv);
  const ApplicationSession session;
  try {
    Application->Initialize();
    const loopchart::bench::FirstPaintProbe probe(
        [] {
          const bool built = Form1 != nullptr && Form1->Chart1 != nullptr;
          return built ? loopchart::qt::WidgetOf(*Form1->Chart1) : nullptr;
        },
        first_paint_only ? loopchart::bench::EndNow : ThousandTicksThenQuit);
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  }
  return 0;
}
