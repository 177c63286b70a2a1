// The stored layout of TForm1 where the executable carries it as a resource
// (Windows): the RCDATA resource named after the window class.
#include <string_view>

#include "components/winres/ExecutableResource.h"
#include "ui/MainForm.h"

std::string_view MainFormLayoutText() {
  static const std::string_view text =
      loopchart::winres::ExecutableResourceText(TForm1::kClassName);
  return text;
}
