#include "ui/MainForm.h"

std::string_view MainFormLayoutText() {
  return "# a window with a setting no form has\n"
         "Form1: TForm1 {\n"
         "  Colour = clRed\n"
         "}\n";
}
