#include "ui/MainForm.h"

#include "signal/ScrollStep.h"
#include "signal/ZoomStep.h"

TForm1* Form1 = nullptr;

namespace MainForm {
bool FirstChange = loopchart::signal::ZoomStart::FirstChange;
std::int32_t LastPosition = loopchart::signal::ZoomStart::LastPosition;
double SavedMinimum = loopchart::signal::ZoomStart::SavedMinimum;
double SavedMaximum = loopchart::signal::ZoomStart::SavedMaximum;

void ResetZoomToStart() {
  loopchart::signal::ResetZoomState({FirstChange, LastPosition, SavedMinimum, SavedMaximum});
}
}  // namespace MainForm

std::string_view TForm1::StoredLayout() const { return MainFormLayoutText(); }

const LayoutPublishedMembers* TForm1::PublishedMembers() const {
  static const LayoutPublishedMembers members =
      LayoutPublishedMembers()
          .Field<&TForm1::TrackBar1>("TrackBar1")
          .Field<&TForm1::Chart1>("Chart1")
          .Field<&TForm1::Series1>("Series1")
          .Field<&TForm1::Timer1>("Timer1")
          .Method<&TForm1::TrackBar1Change>("TrackBar1Change")
          .Method<&TForm1::Chart1Enter>("Chart1Enter")
          .Method<&TForm1::Timer1Timer>("Timer1Timer");
  return &members;
}

void TForm1::TrackBar1Change(TObject* /*Sender*/) {
  loopchart::signal::ApplyZoomStep({MainForm::FirstChange, MainForm::LastPosition,
                                    MainForm::SavedMinimum, MainForm::SavedMaximum},
                                   TrackBar1->Position(), Chart1->BottomAxis());
}

void TForm1::Chart1Enter(TObject* /*Sender*/) { TrackBar1->SetFocus(); }

void TForm1::Timer1Timer(TObject* /*Sender*/) { loopchart::signal::ScrollOneSample(*Series1); }
