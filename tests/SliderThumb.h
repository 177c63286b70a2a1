#pragma once

#include <QRect>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

// Where the slider's style draws its thumb now, in the slider's own coordinates: found with the
// style option the slider itself paints and hit-tests with.
inline QRect SliderThumb(const QSlider& slider) {
  // initStyleOption is protected; a pointer to it, formed where it is public, calls it as the
  // slider does, the slider's own override included.
  struct OwnStyleOption : QSlider {
    using QSlider::initStyleOption;
  };
  QStyleOptionSlider option;
  (slider.*&OwnStyleOption::initStyleOption)(&option);
  option.subControls = QStyle::SC_None;
  return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                        &slider);
}
