#pragma once

#include <string>
#include <string_view>

// What every file of the browser backend shares: the page's elements by number (WebPage.js keeps
// them), and the one door through which the page's events reach the program. Every call into the
// component classes from an event goes through RunHandlersSafely: no exception reaches the page.
namespace loopchart::web {

// The events the page sends, with their two numbers.
enum class Event {
  Focus = 1,          // the element took the keyboard focus
  Close = 2,          // the form's close button
  Resize = 3,         // the form's client area is now a x b CSS pixels
  SliderKey = 4,      // a navigation key went down on the slider (a: its DOM key code)
  SliderKeyUp = 5,    // and up again
  SliderMove = 6,     // the slider's thumb was dragged to position a
  SliderRelease = 7,  // the pointer that pressed the slider is up again
  SliderPage = 8,     // a press on the track beside the thumb: a page towards a (+1 or -1)
  Paint = 9,          // an animation frame for a repaint that was asked for
  Tick = 10,          // a timer's interval has passed
  Ratio = 11,         // the device pixels of an element changed (a x b device pixels)
  Colours = 12,       // the page's colour scheme or forced colours changed
  Posted = 13,        // work was posted while nothing ran it
  Finish = 14,        // the loop has ended: the application ends as its entry would
  ReportClosed = 15,  // an error report has closed
};

// Receives the page's events for one element.
class EventTarget {
 public:
  EventTarget();
  virtual ~EventTarget();
  EventTarget(const EventTarget&) = delete;
  EventTarget& operator=(const EventTarget&) = delete;
  // The number the page names this target by.
  int TargetId() const { return target_id_; }
  virtual void OnEvent(Event event, double a, double b) = 0;

 private:
  int target_id_;
};

// The string the page's last LoopchartWeb.give handed over, `length` bytes of UTF-8.
std::string TakeText(int length);

}  // namespace loopchart::web
