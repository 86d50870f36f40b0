// The Qt application the pictures are drawn under.
#pragma once

namespace tessaly::python {

// Makes sure the process has a QGuiApplication: the one it has (a notebook's Qt event loop, a
// QApplication) or, on the first call, one made here on the offscreen platform unless
// QT_QPA_PLATFORM names another, kept for the rest of the process. Throws TessalyError when the
// process has a Qt application without a GUI. Called with the interpreter's lock held.
void EnsureGuiApplication();

} // namespace tessaly::python
