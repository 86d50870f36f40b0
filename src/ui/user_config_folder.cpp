// The user's configuration folder, from Qt's standard paths.
#include "ui/user_config_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

namespace tessaly {

std::string UserConfigFolder() {
    // Set here as well, so the folder does not depend on when the application object is made.
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .toStdString();
}

} // namespace tessaly
