#pragma once

#include <QColor>

class QPalette;

// The contrast ratio of two colours as the web's accessibility guidelines
// define it, from 1 (the same luminance) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// The least contrast a link keeps with the window behind it: the guidelines'
// 4.5 for normal text.
inline constexpr double ReadableContrast = 4.5;

// The colour to draw a link in over the palette's window colour: designed
// where it is readable there, else the palette's link colour, else, where
// that is no more readable (a theme that leaves it unset), whichever of the
// link and the text colour stands out more.
QColor ReadableLinkColour(const QColor &designed, const QPalette &palette);
