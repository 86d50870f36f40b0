// From "Continue" to the correlation window shown, through the real windows on the offscreen
// platform: the bundled data and a generated 5,000-descriptor folder. Prints the median time
// of five loads and the longest wait between two rounds of events during them.
// Usage: bench_continue_window [DESCRIPTORS...]   (default: bundled 5000)
#include "app/settings.h"
#include "data/data_folder_loader.h"
#include "support/temp_dir.h"
#include "synthetic_folder.h"
#include "synthetic_matrix.h"
#include "ui/correlation_window.h"
#include "ui/main_window.h"
#include "ui/viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tessaly;

namespace {

// Loads the program folder's data five times; prints the median and the longest event gap.
void measure(const std::string& title, const std::string& programFolder) {
    Settings settings(programFolder);
    Viewer viewer(settings);
    MainWindow& main = viewer.Main();
    main.show();
    QApplication::processEvents();

    // A timer due every millisecond marks each round of events the load lets through.
    QElapsedTimer clock;
    qint64 lastRound = 0;
    qint64 longestGap = 0;
    qint64 gapEnd = 0; // when the longest wait ended, from the click
    qint64 gapShown = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastRound > longestGap) {
            longestGap = now - lastRound;
            gapEnd = now;
            gapShown = -1;
        }
        lastRound = now;
    });

    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        ticker.start();
        clock.start();
        lastRound = 0;
        QTest::mouseClick(main.continueButton, Qt::LeftButton);
        // Shown and painted once.
        QApplication::processEvents();
        const qint64 shown = clock.nsecsElapsed();
        ticker.stop();
        if (shown - lastRound > longestGap) {
            longestGap = shown - lastRound;
            gapEnd = shown;
            gapShown = shown;
        }
        if (!viewer.Correlation().isVisible()) {
            std::fprintf(stderr, "%s: the correlation window was not shown\n", title.c_str());
            std::exit(1);
        }
        times.push_back(static_cast<double>(shown) / 1e6);
        viewer.Correlation().close();
        main.show();
        QApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %8.1f ms  (min %.1f, max %.1f)  longest wait for events %.1f ms, "
                "%s %.1f ms after the click\n",
                title.c_str(), times[times.size() / 2], times.front(), times.back(),
                static_cast<double>(longestGap) / 1e6,
                gapShown == gapEnd ? "ended by the window shown" : "ended",
                static_cast<double>(gapEnd) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i)
        cases.emplace_back(argv[i]);
    if (cases.empty())
        cases = {"bundled", "5000"};

    TempDir root;
    for (const std::string& c : cases) {
        const std::string program = (root.path() / c).string() + "/";
        std::filesystem::create_directories(program);
        if (c == "bundled")
            std::filesystem::copy(TESSALY_SAMPLE_DIR, program + "data");
        else
            WriteSyntheticFolder(SyntheticThreeMatrices(std::atoi(c.c_str())), program + "data");
        measure(c == "bundled" ? "bundled data" : c + " descriptors", program);
        // The hand-over alone: the correlation window opened on the data already read.
        DataFolder data = ReadDataFolder(program + "data/", MatrixKind::Minimum);
        CorrelationWindow window;
        QElapsedTimer clock;
        clock.start();
        window.Open(std::make_shared<const DataFolder>(std::move(data)));
        std::printf("%-28s the correlation window opened on it: %.1f ms\n", "",
                    static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return 0;
}
