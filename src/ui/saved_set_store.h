#pragma once

// Where each data folder's chosen set is kept between runs: one file per folder in a store
// folder (the user's data location unless told), found by the folder's absolute path, so the
// same folder finds its set however it was named.

#include "analysis/saved_set.h"

#include <QString>

#include <string>

namespace tessaly {

class SavedSetStore {
public:
    // An empty folder is the user's data location.
    explicit SavedSetStore(QString folder = {});

    // The key a folder's set is kept under: its absolute path, ending in "/".
    static std::string KeyOf(const std::string& folder);
    // The file that keeps the set of the folder with that key.
    QString PathOf(const std::string& key) const;
    // The folder's kept set; the defaults when none is kept or it cannot be read.
    SavedSet Read(const DataFolder& loaded) const;
    // Keeps saved as the set of loaded, under key; false when the file cannot be written.
    bool Write(const DataFolder& loaded, const SavedSet& saved, const std::string& key) const;

private:
    QString folder_;
};

} // namespace tessaly
