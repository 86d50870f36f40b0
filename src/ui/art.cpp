/*
 * Supplies the icon and picture as null images, holding no pixels.
 */
#include "ui/art.h"

QIcon AppIcon() {
    return {};
}

QPixmap FlaskPicture() {
    return {};
}
