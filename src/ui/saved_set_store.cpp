// The chosen sets kept between runs, one file per data folder.
#include "ui/saved_set_store.h"

#include "data/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessaly {

// Keeps each data folder's chosen set in a file of its own. KeyOf turns the folder's name into a
// key, PathOf turns the key into a file path, and both Read and Write go through that path. Read
// derives the key itself but Write takes the caller's, which must come from KeyOf for Read to find
// the set again.
SavedSetStore::SavedSetStore(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty())
        folder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::string SavedSetStore::KeyOf(const std::string& folder) {
    QString path = QFileInfo(QFile::decodeName(folder.c_str())).absoluteFilePath();
    // Run from "/home", "data" and "data/" both give "/home/data/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QFile::encodeName(path).toStdString();
}

QString SavedSetStore::PathOf(const std::string& key) const {
    return folder_ + QLatin1Char('/') + QString::fromStdString(SavedSetFileName(key));
}

SavedSet SavedSetStore::Read(const DataFolder& loaded) const {
    const std::string key = KeyOf(loaded.folder);
    const std::string path = QFile::encodeName(PathOf(key)).toStdString();
    std::string text;
    if (!Files().IsRegularFile(path) || !Files().ReadAll(path, text))
        return {};
    return ReadSavedSet(loaded, text, key);
}

bool SavedSetStore::Write(const DataFolder& loaded, const SavedSet& saved,
                          const std::string& key) const {
    const QString path = PathOf(key);
    // Makes the store folder with its parents; an existing one is left as it is.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Files().WriteReplacing(QFile::encodeName(path).toStdString(),
                                  SavedSetText(loaded, saved, key));
}

} // namespace tessaly
