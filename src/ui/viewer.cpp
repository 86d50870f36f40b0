#include "ui/viewer.h"

#include "ui/correlation_window.h"
#include "ui/detail_card.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QPoint>

Viewer::Viewer(Settings& settings) {
    ApplyStandardFont();
    main_ = std::make_unique<MainWindow>(settings);
    correlation_ = std::make_unique<CorrelationWindow>();
    // The card belongs to the window that opens it, so it stays above it while shown.
    card_ = std::make_unique<DetailCard>(correlation_.get());

    main_->SetHandOver([this](Dataset dataset) { correlation_->Open(std::move(dataset)); });
    QObject::connect(correlation_.get(), &CorrelationWindow::DetailRequested, card_.get(),
                     [this](const DetailReport& report, const QPoint& near) {
                         card_->ShowBeside(report, near);
                     });
    QObject::connect(correlation_.get(), &CorrelationWindow::Closed, main_.get(), [this] {
        if (card_->isVisible())
            card_->close();
        main_->show();
    });
}

Viewer::~Viewer() = default;
