#include "components/Application.h"

#include <cstdio>

#include "components/Backend.h"
#include "components/Form.h"

using loopchart::backend::PlatformBackend;

namespace {

// Built on first use and destroyed after main returns, with the forms it owns.
TApplication& TheApplication() {
  static TApplication application(nullptr);
  return application;
}

}  // namespace

TApplication* Application = &TheApplication();

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  // After main has returned the toolkit's own statics may be gone: a form still
  // shown by it is left to the end of the process rather than torn down here.
  if (!initialized_) {
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  }
}

void TApplication::Finalize() {
  // The forms go first, while the toolkit that shows them is still there.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  main_form_ = nullptr;
  if (initialized_) PlatformBackend().Shutdown();
  initialized_ = false;
}

void TApplication::Initialize() {
  if (initialized_) return;
  const ProgramResources& resources = RegisteredProgramResources();
  PlatformBackend().Initialize(resources.title, resources.version, resources.desktop_id,
                               resources.icon);
  initialized_ = true;
}

void TApplication::Run() {
  Initialize();
  if (main_form_ == nullptr) return;
  terminated_ = false;
  main_form_->Show();
  if (!terminated_) PlatformBackend().RunLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (initialized_) PlatformBackend().Quit();
}

void TApplication::ProcessMessages() {
  if (initialized_) PlatformBackend().ProcessEvents();
}

void TApplication::ShowException(const Exception& e) {
  ++reports_shown_;
  if (!initialized_) {
    std::fprintf(stderr, "%s: %s\n", Title().c_str(), e.Message().c_str());
    return;
  }
  if (PlatformBackend().ShowErrorMessage(Title(), e.Message())) ++reports_open_;
}

void TApplication::PeerReportClosed() {
  if (reports_open_ > 0) --reports_open_;
}

void TApplication::HandleException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;
  } catch (const Exception& e) {
    ReportFailure(e);
  } catch (...) {
    ReportFailure(Exception());
  }
}

void TApplication::ReportFailure(const Exception& failure) {
  if (reporting_ || reports_open_ > 0) return;
  reporting_ = true;
  auto report = [this, shown = Exception(failure.Message())] {
    try {
      ShowException(shown);
    } catch (...) {
      // A report that cannot be shown is dropped; the loop must go on.
    }
    reporting_ = false;
  };
  if (initialized_) {
    PlatformBackend().Post(std::move(report));
  } else {
    report();
  }
}

void TApplication::PeerQuitRequested() {
  if (main_form_ != nullptr) {
    main_form_->Close();
  } else {
    Terminate();
  }
}

void TApplication::FormClosed(TForm* form) {
  if (form == main_form_) Terminate();
}

void TApplication::FormDestroying(TForm* form) {
  if (form == main_form_) main_form_ = nullptr;
}
