#include "ui/MainForm.h"

std::string_view MainFormLayoutText() { throw 42; }
