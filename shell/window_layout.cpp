#include "window_layout.h"

#include <algorithm>
#include <cmath>

namespace nimbrell {

namespace {
constexpr double kTwipsPerInch = 1440;
}

int TwipsScale::XToPixels(double twips) const {
  return static_cast<int>(std::lround(twips * dpiX_ / kTwipsPerInch));
}

int TwipsScale::YToPixels(double twips) const {
  return static_cast<int>(std::lround(twips * dpiY_ / kTwipsPerInch));
}

int TwipsScale::XToTwips(int pixels) const {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpiX_));
}

int TwipsScale::YToTwips(int pixels) const {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpiY_));
}

WindowLayout LayOutWindow(int width, int height) {
  WindowLayout layout{};
  layout.windowWidth = std::max(width, kMinWindowWidth);
  layout.windowHeight = std::max(height, kMinWindowHeight);
  // The list and the text box stretch to the right, the list also downwards;
  // the margins are those of the smallest window.
  layout.listWidth = layout.windowWidth - 300;
  layout.listHeight = (layout.windowHeight - 2000) - 150;
  layout.textBoxWidth = layout.windowWidth - 1750;
  layout.headingWidth = layout.listWidth;
  return layout;
}

}  // namespace nimbrell
