#pragma once

#include "circle/MomentTypesetter.h"

#include <QFont>

// The one font of moment text, Helvetica at 15 points with the Simplified
// Chinese face behind it. Kerning is off, so that a line drawn in one piece is
// as wide as the sum of its clusters, which is how the lines were broken.
class MomentTextFont
{
public:
    static constexpr int kPixelSize = 15;

    static QFont font();
    // The width measure of this font; it keeps the widths it has seen, per
    // thread. Needs a QGuiApplication.
    static MomentWidthMeasure widthMeasure();
};
