// Takes the README's screenshots from the real windows on the bundled data folder, on the
// offscreen virtual screen: the correlation window beside the chosen set, the heatmap of the
// set, and the detail card of a line beside its pair view. Usage: take_screenshots OUTPUT_FOLDER
// (run from the build's bin folder, beside data).
#include "app/settings.h"
#include "data/numbers.h"
#include "ui/application.h"
#include "ui/chosen_set_window.h"
#include "ui/correlation_window.h"
#include "ui/detail_card.h"
#include "ui/heatmap_window.h"
#include "ui/main_window.h"
#include "ui/pair_view_window.h"
#include "ui/program_pictures.h"
#include "ui/result_list.h"
#include "ui/search_combo.h"
#include "ui/test_prompts.h" // the tests' stand-in for the prompts
#include "ui/viewer.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using namespace tessaly;

namespace {

void settle() {
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

bool save(const QPixmap& picture, const QString& path) {
    if (picture.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Two windows side by side on white, as they would sit on a screen.
QPixmap sideBySide(QWidget& left, QWidget& right) {
    const QPixmap a = left.grab();
    const QPixmap b = right.grab();
    QPixmap both(a.width() + 16 + b.width(), std::max(a.height(), b.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, a);
    painter.drawPixmap(a.width() + 16, 0, b);
    return both;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    SetDecimalSeparator('.');
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setWindowIcon(AppIcon());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    TestPrompts answers; // every question answered Yes, nothing else asked
    answers.yesNo.assign(8, true);
    Settings settings(ExecutableFolder());
    Viewer viewer(settings);
    viewer.Main().show();
    viewer.Main().meanChoice->setChecked(true);
    viewer.Main().LoadChosenMatrix();
    CorrelationWindow& lists = viewer.Correlation();
    if (!lists.isVisible()) {
        std::fprintf(stderr, "the bundled data did not load: %s\n",
                     qPrintable(answers.errors.join('\n')));
        return 1;
    }
    const int molWt = lists.descriptorChoice->findText(QStringLiteral("MolWt"));
    lists.descriptorChoice->setCurrentIndex(molWt);
    emit lists.descriptorChoice->activated(molWt);

    ChosenSetWindow& set = viewer.ChosenSet();
    set.findChild<QDoubleSpinBox*>(QStringLiteral("minEntropy"))->setValue(0.6);
    set.findChild<QDoubleSpinBox*>(QStringLiteral("markThreshold"))->setValue(0.8);
    set.ProposeSet();
    set.show();
    // The line that says what "Propose..." would keep waits for a pause in the changes.
    QEventLoop pause;
    QTimer::singleShot(400, &pause, &QEventLoop::quit);
    pause.exec();
    settle();
    emit set.findChild<QPushButton*>(QStringLiteral("heatmap"))->clicked();
    settle();

    // The card of MolWt's last positive line, with the pair per dataset, and its pair view.
    const int last = lists.positiveList->count() - 1;
    lists.positiveList->setCurrentRow(last);
    emit lists.positiveList->LineChosen(last, true);
    settle();
    emit viewer.Card().pairViewButton->clicked();
    settle();

    const bool written =
        save(sideBySide(lists, set), out + QStringLiteral("/correlation-window-and-set.png")) &&
        save(viewer.Heatmap().grab(), out + QStringLiteral("/heatmap.png")) &&
        save(sideBySide(viewer.Card(), viewer.PairView()),
             out + QStringLiteral("/card-and-pair-view.png"));
    return written ? 0 : 1;
}
