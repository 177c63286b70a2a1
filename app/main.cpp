// The program's entry: prepare the application, create the main window, run
// the message loop, report what escaped, return 0 whatever happened.
#include "components/Application.h"
#include "components/Exception.h"
#include "ui/MainForm.h"

int main() {
  const ApplicationSession session;  // the forms and the toolkit end with the entry
  try {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    try {
      throw Exception("");
    } catch (const Exception& e) {
      Application->ShowException(e);
    }
  }
  return 0;
}
