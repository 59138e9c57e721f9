#pragma once

class QWidget;

namespace nimbrell {

class TwipsScale;

// The tooltip of Read Web File; while the input file exists the window adds
// its full path on a second line.
inline constexpr char kOpenFileTip[] = "Browse to an HTML file";

// Makes the window's controls in its client area, each placed at the
// scale, from one table of their object names, kinds, captions ("&" marks
// the access key), tooltips and rectangles in twips. The window finds each
// control by its object name; fonts, signals and the focus order are the
// window's own.
//
// The controls are made in the table's order, which is also their stacking
// order: where two overlap, the later one is drawn on top. The option
// buttons are made inside the frame fraSeperator, which makes them one
// group: turning one on turns the others off.
void CreateWindowControls(QWidget* client, const TwipsScale& scale);

}  // namespace nimbrell
