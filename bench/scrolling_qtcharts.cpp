// The program's picture made with Qt Charts, the peer of the figures measured from outside: a
// window "Form1" of the program's size with a line chart of the same 250 stored samples, a dot
// on every point, a title and a legend, and a slider below it that zooms the horizontal axis as
// the program's does. A tick moves the series on by one sample, as the program's does.
//
// As a start-up helper of loopchart_startup_bench: at the end of the chart's first paint it
// prints the time, then drives 1,000 ticks, each repainting the chart, prints the peak resident
// memory and quits; with "first-paint" it ends at the end of the first paint. With "scroll" it
// ticks every 500 ms until it is ended, for scrolling-cpu.sh.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QSlider>
#include <QTimer>
#include <QValueAxis>
#include <QWidget>
#include <algorithm>
#include <string_view>
#include <vector>

#include "bench/StartupProbe.h"
#include "signal/PointData.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::vector<double> values;
  for (const auto& point :
       loopchart::signal::DecodePointData(loopchart::signal::StoredSeries1Data())) {
    values.push_back(point.y);
  }
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  const double last_x = static_cast<double>(values.size()) - 1.0;

  QWidget window;
  window.setWindowTitle("Form1");
  window.resize(852, 524);
  auto* series = new QLineSeries;
  series->setName("Series1");
  series->setPointsVisible(true);
  series->setMarkerSize(3.0);
  QList<QPointF> points;
  for (std::size_t i = 0; i < values.size(); ++i) {
    points.append(QPointF(static_cast<double>(i), values[i]));
  }
  series->replace(points);
  auto* chart = new QChart;
  chart->setTitle("TChart");
  chart->addSeries(series);
  auto* bottom = new QValueAxis;
  auto* left = new QValueAxis;
  bottom->setRange(0.0, last_x);
  left->setRange(*lowest, *highest);
  chart->addAxis(bottom, Qt::AlignBottom);
  chart->addAxis(left, Qt::AlignLeft);
  series->attachAxis(bottom);
  series->attachAxis(left);
  chart->legend()->setAlignment(Qt::AlignTop);
  QChartView view(chart, &window);
  view.setRenderHint(QPainter::Antialiasing);
  view.setGeometry(48, 32, 737, 393);
  QSlider slider(Qt::Horizontal, &window);
  slider.setGeometry(16, 471, 817, 45);
  slider.setRange(1, 200);
  slider.setValue(100);
  QObject::connect(&slider, &QSlider::valueChanged,
                   [&](int position) { bottom->setRange(0.0, last_x * position / 100.0); });

  // A tick: the first sample goes to the end, every point keeps its X.
  const auto tick = [&] {
    std::rotate(values.begin(), values.begin() + 1, values.end());
    for (qsizetype i = 0; i < points.size(); ++i) {
      points[i].setY(values[static_cast<std::size_t>(i)]);
    }
    series->replace(points);
  };
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, tick);
  const bool scrolls = argc > 1 && std::string_view(argv[1]) == "scroll";
  if (scrolls) clock.start(500);

  const bool first_paint_only = loopchart::bench::EndsAtFirstPaint(argc, argv);
  const loopchart::bench::FirstPaintProbe probe([&] { return scrolls ? nullptr : view.viewport(); },
                                                [&] {
                                                  if (first_paint_only) loopchart::bench::EndNow();
                                                  for (int frame = 0; frame < 1000; ++frame) {
                                                    tick();
                                                    QCoreApplication::sendPostedEvents();
                                                    QCoreApplication::processEvents();
                                                  }
                                                  loopchart::bench::PrintPeakResident(1000);
                                                  QCoreApplication::quit();
                                                });
  window.show();
  return QApplication::exec();
}
