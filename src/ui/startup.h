#pragma once

// The program's windows and the locale rule, shared by the program and the window tests.

// The first character of the user's locale decimal separator; "." when it has none that fits
// in one byte.
char LocaleDecimalSeparator();

// Creates the three windows hidden, in the order Main, frmCorrelation, frmViewDesc.
void CreateWindows();

// Destroys the three windows and clears their globals.
void DestroyWindows();
