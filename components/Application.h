#pragma once

#include <exception>
#include <span>
#include <string>
#include <vector>

#include "components/Component.h"
#include "components/Exception.h"
#include "components/Resources.h"

class TForm;

// The program's application object: it owns the forms, runs the message loop
// and reports exceptions.
//
// Reporting rules: an exception that escapes a handler is caught by the loop
// (RunHandlersSafely) and shown by ShowException once the handler's event is
// over, so the failing handler's own timer, and every other, goes on behind
// the message box; EAbort is dropped silently; anything that is not an
// Exception is shown as an Exception with an empty message. Only one report is
// shown at a time: a failure while a report is pending or open is dropped, so
// reports never pile up. The loop carries on after each report.
class TApplication : public TComponent {
 public:
  static constexpr std::string_view kClassName = "TApplication";
  std::string_view ClassName() const override { return kClassName; }

  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // Prepares the toolkit before any window exists. Idempotent.
  void Initialize();
  // Destroys the forms, then stops the toolkit. ApplicationSession calls it
  // when the entry returns; the toolkit cannot be stopped safely any later.
  void Finalize();
  bool Initialized() const { return initialized_; }

  // The main window, not a hidden application window, has the task bar button.
  // Every top-level window is its own task bar entry on the toolkits we use.
  bool MainFormOnTaskBar = false;

  // Constructs a form of class F owned by the application, applies its stored
  // layout and stores it in `reference`; the first form created becomes the
  // main form. A form whose layout fails is destroyed and the Exception passed on.
  template <class F>
  void CreateForm(F*& reference) {
    auto* form = new F(this);
    try {
      form->LoadStoredLayout();
    } catch (...) {
      delete form;
      throw;
    }
    reference = form;
    if (main_form_ == nullptr) main_form_ = form;
  }

  // Shows the main form and runs the message loop until the main form closes.
  void Run();
  // Ends the message loop.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles the events that are waiting, then returns.
  void ProcessMessages();

  // Shows the exception's message in an error message box (on standard error
  // while the toolkit is not running).
  void ShowException(const Exception& e);
  // Reports the exception that is being handled (call from a catch block).
  void HandleException(std::exception_ptr error);
  // Reports a failure that is no handler's (one of the system's, found by a backend) as a
  // handler's failure is reported: after the event being handled now, by the same rules.
  void ReportFailure(const Exception& failure);

  TForm* MainForm() const { return main_form_; }
  const std::string& Title() const { return RegisteredProgramResources().title; }

  // Counts the reports shown so far (for diagnostics and tests).
  int ReportsShown() const { return reports_shown_; }

  // For the backend: a report that was still open when ShowErrorMessage returned has closed.
  void PeerReportClosed();

  // For the backend: the system asks the program to end (a termination signal). It ends as by
  // the main form's close button, or ends the loop when there is no main form.
  void PeerQuitRequested();

  // For TForm.
  void FormClosed(TForm* form);
  void FormDestroying(TForm* form);

 private:
  TForm* main_form_ = nullptr;
  bool initialized_ = false;
  bool terminated_ = false;
  bool reporting_ = false;  // a report is pending, or open in a backend whose reports block
  int reports_open_ = 0;    // reports still open after the backend's call returned
  int reports_shown_ = 0;
};

// The one application object.
extern TApplication* Application;

// Ends the application as the entry returns: declare one at the top of main.
struct ApplicationSession {
  ApplicationSession() = default;
  ApplicationSession(const ApplicationSession&) = delete;
  ApplicationSession& operator=(const ApplicationSession&) = delete;
  ~ApplicationSession() { Application->Finalize(); }
};

// Runs `work` (a handler call coming from the event loop) so that no
// exception escapes: failures are reported by Application as its rules say.
template <class Work>
void RunHandlersSafely(Work&& work) noexcept {
  try {
    work();
  } catch (...) {
    Application->HandleException(std::current_exception());
  }
}
