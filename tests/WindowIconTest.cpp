#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <vector>

#include "components/Resources.h"
#include "components/qt/QtBackend.h"

namespace {

// The window icon is made from the icon images' pixels as they are given, straight RGBA; an image
// whose bytes do not make its size is left out rather than read past its end.
TEST(WindowIconTest, IsMadeOfTheImagesPixelsAndLeavesOutAnImageOfTheWrongLength) {
  const QIcon before = QApplication::windowIcon();
  // 2 x 2: opaque red, opaque green, opaque blue, transparent.
  const std::array<std::uint8_t, 16> square = {255, 0, 0,   255, 0, 255, 0, 255,
                                               0,   0, 255, 255, 0, 0,   0, 0};
  const std::array<std::uint8_t, 35> short_by_one{};  // 3 x 3 needs 36
  const std::vector<IconImage> images = {{2, square}, {3, short_by_one}, {0, {}}};
  const ProgramResources& resources = RegisteredProgramResources();
  loopchart::qt::QtBackend::Instance().Initialize(resources.title, resources.version,
                                                  resources.desktop_id, images);

  const QIcon icon = QApplication::windowIcon();
  ASSERT_EQ(icon.availableSizes(), QList<QSize>{QSize(2, 2)});
  const QImage image = icon.pixmap(QSize(2, 2)).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(image.pixel(1, 0), qRgba(0, 255, 0, 255));
  EXPECT_EQ(image.pixel(0, 1), qRgba(0, 0, 255, 255));
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  QApplication::setWindowIcon(before);
}

}  // namespace
