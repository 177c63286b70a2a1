// The window's stored layout as the Windows executable carries it: the RCDATA
// resource TFORM1, read back through the Windows API, holds the same text the
// other builds embed as code, and the program's window builds from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "components/Exception.h"
#include "components/winres/ExecutableResource.h"
#include "ui/MainForm.h"

namespace loopchart::ui {
std::span<const std::uint8_t> EmbeddedMainFormLayout();
}  // namespace loopchart::ui

namespace {

TEST(StoredLayoutResource, IsTheEmbeddedTextByteForByte) {
  const auto embedded = loopchart::ui::EmbeddedMainFormLayout();
  const std::string_view embedded_text(reinterpret_cast<const char*>(embedded.data()),
                                       embedded.size());
  ASSERT_FALSE(embedded_text.empty());
  EXPECT_EQ(MainFormLayoutText(), embedded_text);
  // Resource names are matched without regard to case, as the Windows API does.
  EXPECT_EQ(loopchart::winres::ExecutableResourceText("tform1").data(),
            MainFormLayoutText().data());
}

TEST(StoredLayoutResource, BuildsTheProgramsWindow) {
  TForm1 form(nullptr);
  form.LoadStoredLayout();
  ASSERT_NE(form.TrackBar1, nullptr);
  ASSERT_NE(form.Chart1, nullptr);
  ASSERT_NE(form.Series1, nullptr);
  ASSERT_NE(form.Timer1, nullptr);
  EXPECT_EQ(form.TrackBar1->Position(), 100);
  EXPECT_EQ(form.Series1->Count(), 250);
}

TEST(StoredLayoutResource, AMissingResourceIsAnExceptionNamingIt) {
  try {
    loopchart::winres::ExecutableResourceText("TFORM2");
    FAIL() << "no Exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The program carries no resource TFORM2");
  }
}

}  // namespace
