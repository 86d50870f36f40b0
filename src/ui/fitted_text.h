#pragma once

// Texts fitted to a fixed place, so that no line shows cut in half.

#include <QFont>
#include <QSize>
#include <QString>

namespace tessaly {

// The text as it wraps at word boundaries in room with font, kept to the whole lines that fit
// in room's height (at least one); when some are left out, the last line kept ends in "...".
// The text itself when it fits.
QString FitWrapped(const QString& text, const QFont& font, const QSize& room);

} // namespace tessaly
