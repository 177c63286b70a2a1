#pragma once
// The program's window as the main form, shown on the backend under test, with the zoom's state
// as at the start of a run and its clock stopped: the cases let the ticks pass themselves.
#include <gtest/gtest.h>

#include <memory>

#include "components/Application.h"
#include "conformance/BackendDriver.h"
#include "ui/MainForm.h"

namespace loopchart::conformance {

class ConformanceTest : public testing::Test {
 protected:
  void SetUp() override {
    MainForm::ResetZoomToStart();
    Application->CreateForm(form);
    form->Timer1->SetEnabled(false);
    form->Show();
    ASSERT_TRUE(driver->WaitUntil([&] { return driver->Shown(*form); })) << "never shown";
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    driver->Settle();
  }

  // One tick, delivered as the timer delivers it, then what it causes.
  void Tick() {
    RunHandlersSafely([&] { form->Timer1->PeerTick(); });
    driver->Settle();
  }

  // The slider's change events from now on, each the position at that moment, zooming as well.
  std::vector<int>& RecordChanges() {
    form->TrackBar1->OnChange = [this](TObject* sender) {
      changes.push_back(form->TrackBar1->Position());
      form->TrackBar1Change(sender);
    };
    return changes;
  }

  std::unique_ptr<BackendDriver> driver = MakeDriver();
  TForm1* form = nullptr;
  std::vector<int> changes;
};

}  // namespace loopchart::conformance
