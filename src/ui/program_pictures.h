#pragma once

// The program's pictures.

#include <QIcon>
#include <QPixmap>

namespace tessaly {

// The window icon of all three windows: three glossy lobes (green top, magenta lower left,
// cyan lower right) meeting at a white centre, on white; 32 x 32.
QIcon AppIcon();

// The flask picture of the main window: 78 x 84, a flask of light-blue liquid with red and grey
// spheres, crossed by three red arrowed axes, on white.
QPixmap FlaskPicture();

} // namespace tessaly
