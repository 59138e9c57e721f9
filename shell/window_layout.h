#pragma once

namespace nimbrell {

// Window and control sizes are designed in twips (1/1440 inch). The screen's
// logical dpi turns them into pixels: 15 twips to a pixel at 96 dpi.
class TwipsScale {
 public:
  explicit TwipsScale(double dpiX = 96, double dpiY = 96) : dpiX_(dpiX), dpiY_(dpiY) {}

  int XToPixels(double twips) const;
  int YToPixels(double twips) const;
  int XToTwips(int pixels) const;
  int YToTwips(int pixels) const;

 private:
  double dpiX_;
  double dpiY_;
};

// The smallest outer size the window keeps.
inline constexpr int kMinWindowWidth = 6700;
inline constexpr int kMinWindowHeight = 4000;

// What the resize rule makes of a window of a given outer size, in twips.
// Only these sizes change; no control's left or top edge ever moves.
struct WindowLayout {
  int windowWidth;
  int windowHeight;
  int listWidth;     // lisTables
  int listHeight;    // lisTables
  int textBoxWidth;  // txtOutputDir
  int headingWidth;  // lblTables, as wide as the list
};

WindowLayout LayOutWindow(int width, int height);

}  // namespace nimbrell
