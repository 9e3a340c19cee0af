/*
 * Turns colours into relative luminance and lets the measured contrast with the window decide
 * which link colour is used.
 */
#include "linkcolour.h"

#include <QPalette>

#include <cmath>

namespace {

// Relative luminance of an sRGB colour.
double Luminance(const QColor &colour)
{
    // Undoes the sRGB curve for a channel from 0 to 1, since the weights below hold for linear
    // light only.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so the arguments' order does not matter. White and black
    // give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableLinkColour(const QColor &designed, const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Window);
    if (ContrastRatio(designed, background) >= ReadableContrast)
        return designed;
    const QColor link = palette.color(QPalette::Link);
    const QColor text = palette.color(QPalette::WindowText);
    if (ContrastRatio(link, background) >= ReadableContrast
        || ContrastRatio(link, background) >= ContrastRatio(text, background))
        return link;
    return text;
}
