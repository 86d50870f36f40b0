#pragma once

namespace tessaly {

// What the program sets up before its windows: the locale's decimal separator and the font.

// The first character of the user's locale decimal separator; "." when it has none that fits
// in one byte.
char LocaleDecimalSeparator();

// The standard font of the windows: a narrow sans face at the small size that the fixed layouts
// were drawn for ("Arial" resolves to a metric-compatible face where it is missing).
void ApplyStandardFont();

} // namespace tessaly
