#include "components/qt/QtBackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "components/Application.h"
#include "components/Form.h"
#include "components/Timer.h"
#include "components/TrackBar.h"
#include "components/qt/QtAccessibility.h"
#include "components/qt/QtCanvas.h"
#include "components/qt/TerminationSignals.h"

namespace loopchart::qt {
namespace {

// The icon image as a pixmap, or a null one when its pixels do not make a side x side image.
QPixmap IconPixmap(const IconImage& image) {
  if (image.side <= 0 || image.rgba.size() != static_cast<std::size_t>(image.side) *
                                                  static_cast<std::size_t>(image.side) * 4) {
    return {};
  }
  // Wraps the pixels without copying them; fromImage converts them into the pixmap's own.
  const QImage pixels(image.rgba.data(), image.side, image.side, image.side * 4,
                      QImage::Format_RGBA8888);
  return QPixmap::fromImage(pixels);
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::FocusPolicy FocusPolicyFor(bool tab_stop) {
  // A tab stop takes the focus by Tab and by a mouse press; any other control by a press only.
  return tab_stop ? Qt::StrongFocus : Qt::ClickFocus;
}

// The parts every control peer shares: a widget, its bounds and its focus.
template <class PeerBase, class Widget>
class WidgetPeer : public PeerBase {
 public:
  explicit WidgetPeer(Widget* widget) : widget_(widget) {}
  ~WidgetPeer() override { delete widget_.data(); }

  // The widget goes first when its parent window is deleted: every call checks it is still there.
  void SetBounds(int left, int top, int width, int height) override {
    if (Widget* widget = widget_.data()) widget->setGeometry(left, top, width, height);
  }
  void SetVisible(bool visible) override {
    if (Widget* widget = widget_.data()) widget->setVisible(visible);
  }
  void SetTabStop(bool tab_stop) override {
    if (Widget* widget = widget_.data()) widget->setFocusPolicy(FocusPolicyFor(tab_stop));
  }
  void SetFocus() override {
    if (Widget* widget = widget_.data()) widget->setFocus(Qt::OtherFocusReason);
  }
  bool HasFocus() const override {
    const Widget* widget = widget_.data();
    return widget != nullptr && widget->hasFocus();
  }
  void SetAccessibleText(std::string_view name, std::string_view description) override {
    if (Widget* widget = widget_.data()) qt::SetAccessibleText(*widget, name, description);
  }

  Widget* widget() const { return widget_.data(); }

 protected:
  QPointer<Widget> widget_;
};

// A control's OnEnter, run once the toolkit's focus change is complete: a handler
// that moves the focus on (the chart hands it to the slider) must not race Qt's
// own focus bookkeeping, so the call is posted from the focus-in event. Keyboard
// input that reaches the control while the call is pending (keys typed right
// behind a Tab are already queued) first completes it and then goes, in its
// order, to the widget that has the focus afterwards; so does any key that still
// reaches the control once it has passed the focus on. No key is lost to a
// control that only hands the focus over.
class FocusEntry {
 public:
  FocusEntry(QWidget& widget, TControl& control) : widget_(widget), control_(control) {}

  // From the widget's focus-in event.
  void Entered() {
    pending_ = true;
    QMetaObject::invokeMethod(
        &widget_, [this] { Complete(); }, Qt::QueuedConnection);
  }

  // From the widget's event(): true when `event` was delivered here, to where the focus went.
  bool Redirect(QEvent* event, bool& result) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
      return false;
    }
    if (!Complete() && widget_.hasFocus()) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == &widget_) return false;
    result = QCoreApplication::sendEvent(focus, event);
    return true;
  }

 private:
  // Runs a pending OnEnter; false when none was pending.
  bool Complete() {
    if (!pending_) return false;
    pending_ = false;
    RunHandlersSafely([&] { control_.PeerFocusEntered(); });
    return true;
  }

  QWidget& widget_;
  TControl& control_;
  bool pending_ = false;
};

// ---- forms ----

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) {
    SetAccessibleRole(*this, form.AccessibleRole());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The form decides: closing the main form ends the loop.
    event->ignore();
    RunHandlersSafely([&] { form_.PeerCloseRequested(); });
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    RunHandlersSafely([&] { form_.PeerClientResized(width(), height()); });
  }
  void changeEvent(QEvent* event) override {
    // The form's colour is resolved into the window's own palette: when the palette it inherits
    // changes (the desktop's colour scheme, high contrast), a system colour is resolved again.
    // The change that setting the colour makes is the form's own and is not followed.
    if (event->type() == QEvent::PaletteChange && !recolouring_) {
      recolouring_ = true;
      form_.SetColor(form_.Color());
      recolouring_ = false;
    }
    QWidget::changeEvent(event);
  }

 private:
  TForm& form_;
  bool recolouring_ = false;
};

class QtFormPeer : public WidgetPeer<backend::FormPeer, FormWidget> {
 public:
  explicit QtFormPeer(TForm& form) : WidgetPeer(new FormWidget(form)) {}

  // A form appears through Show alone, once its size and settings are in place.
  void SetVisible(bool) override {}
  // A window is never a stop of its own tab chain.
  void SetTabStop(bool) override {}
  void SetCaption(std::string_view caption) override {
    widget_->setWindowTitle(ToQString(caption));
  }
  void SetClientSize(int width, int height) override { widget_->resize(width, height); }
  void SetColour(Rgb colour) override {
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, QtCanvas::ToQColor(colour));
    widget_->setPalette(palette);
  }
  void SetFont(const FontSpec& font) override { widget_->setFont(QtCanvas::ToQFont(font)); }
  void SetTabOrder(std::span<backend::ControlPeer* const> order) override {
    for (std::size_t i = 1; i < order.size(); ++i) {
      QWidget::setTabOrder(WidgetOfPeer(order[i - 1]), WidgetOfPeer(order[i]));
    }
  }
  void Show() override { widget_->show(); }
  void Hide() override { widget_->hide(); }

  static QWidget* WidgetOfPeer(backend::ControlPeer* peer);
};

// ---- trackbars ----

// The position shown beside a slider's thumb while it is dragged: a tooltip-like
// window of its own rather than QToolTip, which places its text beside the mouse
// pointer (offset by the cursor's size), not centred on the thumb.
class PositionTip : public QLabel {
 public:
  explicit PositionTip(QWidget* slider)
      : QLabel(slider, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setObjectName("loopchart-position-tip");
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignCenter);
  }

  // Shows `text` at the side `where` of `thumb` (in global coordinates), centred on it.
  void ShowAt(const QRect& thumb, TPositionToolTip where, const QString& text) {
    constexpr int kGap = 4;
    setText(text);
    resize(sizeHint());
    const QSize tip = size();
    QPoint at;
    switch (where) {
      case TPositionToolTip::ptTop:
        at = {thumb.center().x() - tip.width() / 2, thumb.top() - kGap - tip.height()};
        break;
      case TPositionToolTip::ptLeft:
        at = {thumb.left() - kGap - tip.width(), thumb.center().y() - tip.height() / 2};
        break;
      case TPositionToolTip::ptRight:
        at = {thumb.right() + 1 + kGap, thumb.center().y() - tip.height() / 2};
        break;
      case TPositionToolTip::ptBottom:
      case TPositionToolTip::ptNone:
        at = {thumb.center().x() - tip.width() / 2, thumb.bottom() + 1 + kGap};
        break;
    }
    move(at);
    show();
  }
};

// A slider that reports every notification of the native trackbar: each
// action (step, page, Home/End, drag move) and the end of each action (mouse
// released, navigation key released), with its position at that moment.
//
// A left press on the track, beside the thumb, steps the position by the page
// size towards the press and repeats while the button is held, until the thumb
// reaches the press: the trackbar's rule, kept here whatever the style would do
// (some styles jump to the pressed position instead).
class TrackBarWidget : public QSlider {
 public:
  TrackBarWidget(TTrackBar& trackbar, QWidget* parent)
      : QSlider(parent), trackbar_(trackbar), focus_entry_(*this, trackbar) {
    SetAccessibleRole(*this, trackbar.AccessibleRole());
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      if (action == QAbstractSlider::SliderNoAction) return;
      Notify();
      if (action == QAbstractSlider::SliderMove && isSliderDown()) ShowPositionTip();
    });
    connect(this, &QAbstractSlider::sliderPressed, this, [this] { ShowPositionTip(); });
    connect(this, &QAbstractSlider::valueChanged, this, [this] { StopPagingAtThePress(); });
  }

  TPositionToolTip tool_tip = TPositionToolTip::ptNone;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && OnTrack(event->position().toPoint())) {
      event->accept();
      pressed_ = true;
      paging_to_ = event->position().toPoint();
      const SliderAction action = PageActionTowards(*paging_to_);
      if (action != SliderNoAction) {
        triggerAction(action);
        setRepeatAction(action);
        StopPagingAtThePress();
      }
      return;
    }
    QSlider::mousePressEvent(event);
    pressed_ = event->isAccepted() && event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (paging_to_) {
      paging_to_.reset();
      setRepeatAction(SliderNoAction);
      event->accept();
    } else {
      QSlider::mouseReleaseEvent(event);
    }
    if (pressed_ && event->button() == Qt::LeftButton) {
      pressed_ = false;
      if (tip_ != nullptr) tip_->hide();
      Notify();
    }
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    QSlider::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && IsNavigationKey(event->key())) Notify();
  }
  bool event(QEvent* event) override {
    bool result = false;
    if (focus_entry_.Redirect(event, result)) return result;
    return QSlider::event(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QSlider::focusInEvent(event);
    focus_entry_.Entered();
  }

 private:
  static bool IsNavigationKey(int key) {
    switch (key) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End: return true;
      default: return false;
    }
  }

  QRect ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = sliderPosition();
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }

  bool OnTrack(QPoint point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_Slider, &option, point, this) ==
           QStyle::SC_SliderGroove;
  }

  // The page step that moves the thumb towards `point`; none once the thumb covers it.
  SliderAction PageActionTowards(QPoint point) const {
    const QRect thumb = ThumbRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int at = horizontal ? point.x() : point.y();
    const int low = horizontal ? thumb.left() : thumb.top();
    const int high = horizontal ? thumb.right() : thumb.bottom();
    if (at >= low && at <= high) return SliderNoAction;
    // Larger values lie to the right, or upwards on a vertical slider, unless inverted.
    const bool beyond_high = at > high;
    const bool towards_larger = (horizontal ? beyond_high : !beyond_high) != invertedAppearance();
    return towards_larger ? SliderPageStepAdd : SliderPageStepSub;
  }

  void StopPagingAtThePress() {
    if (paging_to_ && PageActionTowards(*paging_to_) != repeatAction()) {
      setRepeatAction(SliderNoAction);
    }
  }

  void Notify() {
    const int position = sliderPosition();
    RunHandlersSafely([&] { trackbar_.PeerNotified(position); });
  }

  void ShowPositionTip() {
    if (tool_tip == TPositionToolTip::ptNone) return;
    const QRect thumb = ThumbRect();
    if (tip_ == nullptr) tip_ = new PositionTip(this);
    tip_->ShowAt(QRect(mapToGlobal(thumb.topLeft()), thumb.size()), tool_tip,
                 QString::number(sliderPosition()));
  }

  TTrackBar& trackbar_;
  FocusEntry focus_entry_;
  // Made by the first drag, not with the window: most runs never show it. Owned by the slider.
  PositionTip* tip_ = nullptr;
  bool pressed_ = false;
  std::optional<QPoint> paging_to_;  // where the track was pressed, while its button is held
};

class QtTrackBarPeer : public WidgetPeer<backend::TrackBarPeer, TrackBarWidget> {
 public:
  QtTrackBarPeer(TTrackBar& trackbar, QWidget* parent)
      : WidgetPeer(new TrackBarWidget(trackbar, parent)) {}

  void Sync(const TTrackBar& trackbar) override {
    TrackBarWidget& slider = *widget_;
    const QSignalBlocker quiet(slider);
    slider.setOrientation(trackbar.Orientation() == TTrackBarOrientation::trHorizontal
                              ? Qt::Horizontal
                              : Qt::Vertical);
    slider.setRange(trackbar.Min(), trackbar.Max());
    slider.setValue(trackbar.Position());
    slider.setPageStep(trackbar.PageSize());
    slider.setSingleStep(trackbar.LineSize());
    slider.setTickInterval(trackbar.Frequency());
    QSlider::TickPosition ticks = QSlider::NoTicks;
    if (trackbar.TickStyle() != TTickStyle::tsNone) {
      switch (trackbar.TickMarks()) {
        case TTickMark::tmBottomRight: ticks = QSlider::TicksBelow; break;
        case TTickMark::tmTopLeft: ticks = QSlider::TicksAbove; break;
        case TTickMark::tmBoth: ticks = QSlider::TicksBothSides; break;
      }
    }
    slider.setTickPosition(ticks);
    slider.tool_tip = trackbar.PositionToolTip();
  }
};

// ---- controls that paint themselves ----

class PaintWidget : public QWidget {
 public:
  PaintWidget(TCustomControl& control, QWidget* parent)
      : QWidget(parent), control_(control), focus_entry_(*this, control) {
    SetAccessibleRole(*this, control.AccessibleRole());
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  // Qt limits the painter to the event's region; the control is told its bounding rectangle.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    QtCanvas canvas(painter, &cache_);
    const QRect area = event->rect();
    RunHandlersSafely([&] {
      control_.PeerPaint(
          canvas, {static_cast<double>(width()), static_cast<double>(height())},
          {static_cast<double>(area.left()), static_cast<double>(area.top()),
           static_cast<double>(area.right() + 1), static_cast<double>(area.bottom() + 1)});
    });
  }
  bool event(QEvent* event) override {
    bool result = false;
    if (focus_entry_.Redirect(event, result)) return result;
    return QWidget::event(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    focus_entry_.Entered();
  }

 private:
  TCustomControl& control_;
  FocusEntry focus_entry_;
  QtPaintCache cache_;  // what the control's frames keep from one to the next
};

class QtPaintPeer : public WidgetPeer<backend::PaintControlPeer, PaintWidget> {
 public:
  QtPaintPeer(TCustomControl& control, QWidget* parent)
      : WidgetPeer(new PaintWidget(control, parent)) {}
  void Invalidate() override { widget_->update(); }
  void InvalidateArea(const RectF& area) override {
    PaintWidget* widget = widget_.data();
    if (widget == nullptr) return;
    QRect rect = QtCanvas::ToQRectF(area).toAlignedRect();
    // At a fractional pixel ratio Qt rounds the repainted device pixels to the nearest, and a
    // device pixel only partly inside the area could be left out: one logical pixel more
    // around takes it in.
    const qreal ratio = widget->devicePixelRatioF();
    if (ratio != std::floor(ratio)) rect.adjust(-1, -1, 1, 1);
    widget->update(rect);
  }
};

// ---- timers ----

class QtTimerPeer : public backend::TimerPeer {
 public:
  explicit QtTimerPeer(TTimer& timer) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout,
                     [&timer] { RunHandlersSafely([&] { timer.PeerTick(); }); });
  }
  void Start(int interval_ms) override { timer_.start(interval_ms); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

QWidget* QtFormPeer::WidgetOfPeer(backend::ControlPeer* peer) {
  if (auto* p = dynamic_cast<QtTrackBarPeer*>(peer)) return p->widget();
  if (auto* p = dynamic_cast<QtPaintPeer*>(peer)) return p->widget();
  if (auto* p = dynamic_cast<QtFormPeer*>(peer)) return p->widget();
  return nullptr;
}

QWidget* ParentWidget(backend::FormPeer& parent) {
  return static_cast<QtFormPeer&>(parent).widget();
}

std::string startup_program_name;

// While Qt starts: its diagnostics are held back; a fatal one ends the program
// with one line on standard error and the exit code the program always has.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  const bool no_display = message.contains("platform plugin") || message.contains("display");
  std::fprintf(stderr, "%s: %s\n", startup_program_name.c_str(),
               no_display ? "cannot open a window: no display can be reached "
                            "(is DISPLAY or WAYLAND_DISPLAY set?)"
                          : message.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(0);
}

QtMessageHandler toolkit_message_handler = nullptr;  // Qt's own, which prints the message

// While Qt runs: a platform that loses its display connection (the X server or the
// Wayland compositor went away) ends the process at once with exit code 1, from
// inside the loop, and static destruction would then tear the forms down after the
// toolkit under them. The program ends there instead, with its exit code 0 and
// without touching the toolkit again; every message is still printed as Qt prints it.
void RunningMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (toolkit_message_handler != nullptr) toolkit_message_handler(type, context, message);
  const bool display_lost = message.contains("connection broke") ||
                            message.contains("connection experienced a fatal error");
  if (display_lost) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

}  // namespace

QtBackend& QtBackend::Instance() {
  // Never destroyed: the application object's destructor still needs it after main returns.
  static QtBackend* const backend = new QtBackend;
  return *backend;
}

QtBackend::~QtBackend() = default;

void QtBackend::Initialize(std::string_view title, std::string_view version,
                           std::string_view desktop_id, std::span<const IconImage> icon_images) {
  if (QApplication::instance() == nullptr) {
    // The program takes no command line: Qt sees the program's name alone.
    static int argc = 1;
    static char name[] = "loopchart";
    static char* argv[] = {name, nullptr};
    // Without a display Qt cannot start and ends the process; say so in one line instead
    // of its diagnostics and abort.
    startup_program_name = title;
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    owned_application_ = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    toolkit_message_handler = qInstallMessageHandler(RunningMessageHandler);
    InstallTerminationSignalHandlers([] {
      RunHandlersSafely([] {
        if (TForm* form = Application->MainForm()) {
          form->Close();
        } else {
          Application->Terminate();
        }
      });
    });
  }
  InstallAccessibility();
  QApplication::setApplicationName(ToQString(title));
  QApplication::setApplicationVersion(ToQString(version));
  if (!desktop_id.empty()) QGuiApplication::setDesktopFileName(ToQString(desktop_id));
  QApplication::setQuitOnLastWindowClosed(false);
  QIcon icon;
  for (const IconImage& image : icon_images) {
    const QPixmap pixmap = IconPixmap(image);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

std::unique_ptr<backend::FormPeer> QtBackend::CreateFormPeer(TForm& form) {
  return std::make_unique<QtFormPeer>(form);
}

std::unique_ptr<backend::TrackBarPeer> QtBackend::CreateTrackBarPeer(TTrackBar& trackbar,
                                                                     backend::FormPeer& parent) {
  return std::make_unique<QtTrackBarPeer>(trackbar, ParentWidget(parent));
}

std::unique_ptr<backend::PaintControlPeer> QtBackend::CreatePaintControlPeer(
    TCustomControl& control, backend::FormPeer& parent) {
  return std::make_unique<QtPaintPeer>(control, ParentWidget(parent));
}

std::unique_ptr<backend::TimerPeer> QtBackend::CreateTimerPeer(TTimer& timer) {
  return std::make_unique<QtTimerPeer>(timer);
}

void QtBackend::Shutdown() {
  delete owned_application_;
  owned_application_ = nullptr;
}

void QtBackend::RunLoop() { QApplication::exec(); }

void QtBackend::Quit() { QCoreApplication::quit(); }

void QtBackend::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtBackend::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

void QtBackend::ShowErrorMessage(std::string_view title, std::string_view message) {
  // Modal to nothing: the windows stay usable and closable while a report is
  // open, so a handler that fails on every tick cannot hold the program hostage.
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message), QMessageBox::Ok);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
}

Rgb QtBackend::SystemColour(SystemColorIndex index) const {
  const QPalette palette = QApplication::palette();
  QColor colour;
  switch (index) {
    case SystemColorIndex::Window: colour = palette.color(QPalette::Base); break;
    case SystemColorIndex::WindowText: colour = palette.color(QPalette::WindowText); break;
    case SystemColorIndex::Highlight: colour = palette.color(QPalette::Highlight); break;
    case SystemColorIndex::BtnFace: colour = palette.color(QPalette::Button); break;
    case SystemColorIndex::GrayText:
      colour = palette.color(QPalette::Disabled, QPalette::Text);
      break;
    case SystemColorIndex::BtnText: colour = palette.color(QPalette::ButtonText); break;
  }
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue()), 255};
}

QWidget* WidgetOf(const TControl& control) { return QtFormPeer::WidgetOfPeer(control.Peer()); }

}  // namespace loopchart::qt

namespace loopchart::backend {
Backend& PlatformBackend() { return qt::QtBackend::Instance(); }
}  // namespace loopchart::backend
