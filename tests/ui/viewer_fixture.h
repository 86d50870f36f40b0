#pragma once

// The three windows of a run, on a throwaway program folder, with every prompt answered.

#include "app/settings.h"
#include "support/temp_dir.h"
#include "ui/correlation_window.h"
#include "ui/detail_card.h"
#include "ui/main_window.h"
#include "ui/viewer.h"
#include "widget_driver.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include <memory>

namespace tessaly {

struct ViewerFixture {
    TestPrompts prompts; // installed for the fixture's lifetime
    TempDir exe;
    Settings settings{exe.folder()};
    std::unique_ptr<Viewer> viewer;

    // Forgets what a run before kept in the (test) data location: the chosen sets.
    static void ForgetKeptSets() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    ~ViewerFixture() { ForgetKeptSets(); }

    void Create() {
        QuietOffscreenWarnings();
        if (!created_)
            ForgetKeptSets();
        created_ = true;
        viewer = std::make_unique<Viewer>(settings);
    }
    // "Continue" on the main window, with the matrix of the given radio button checked: the
    // data folder the program finds first is data/ beside it.
    void Continue(QRadioButton* matrix) {
        viewer->Correlation().close();
        viewer->Main().show();
        matrix->setChecked(true);
        QTest::mouseClick(viewer->Main().continueButton, Qt::LeftButton);
    }
    void HideAll() {
        viewer->Card().hide();
        viewer->Correlation().hide();
        viewer->Main().hide();
    }

private:
    bool created_ = false;
};

} // namespace tessaly
