// The windows of a run, created in order and wired together.
#include "ui/viewer.h"

#include "analysis/chosen_set_file.h"
#include "ui/add_to_set_actions.h"
#include "ui/chosen_set_window.h"
#include "ui/correlation_window.h"
#include "ui/descriptor_view_window.h"
#include "ui/detail_card.h"
#include "ui/display_text.h"
#include "ui/evidence_view_actions.h"
#include "ui/heatmap_window.h"
#include "ui/main_window.h"
#include "ui/pair_view_window.h"
#include "ui/search_combo.h"
#include "ui/startup.h"

#include <QPoint>

namespace tessaly {

// Creates the windows of a run and carries requests between them. A loaded folder enters through
// the main window's hand-over and goes to the correlation window, then to the chosen set; the
// pair, descriptor and heatmap windows are given the correlation window's current folder with each
// request. Closing the correlation window brings the main window back. The font is set before the
// first window is made, and heatmapFollowsSet_ records whether the heatmap shows the chosen set,
// which decides if edits redraw it.
Viewer::Viewer(Settings& settings) {
    ApplyStandardFont();
    main_ = std::make_unique<MainWindow>(settings);
    correlation_ = std::make_unique<CorrelationWindow>();
    // The card belongs to the window that opens it, so it stays above it while shown.
    card_ = std::make_unique<DetailCard>(correlation_.get());
    chosenSet_ = std::make_unique<ChosenSetWindow>();
    heatmap_ = std::make_unique<HeatmapWindow>();
    pairView_ = std::make_unique<PairViewWindow>();
    descriptorView_ = std::make_unique<DescriptorViewWindow>();

    main_->SetHandOver([this](DataFolder data) {
        // Shared by the windows that view it: each keeps the folder it was given until it takes
        // the next one.
        const auto loaded = std::make_shared<const DataFolder>(std::move(data));
        // Opened before the saved choices are applied, so that they land on this folder and not on
        // the previous one.
        correlation_->Open(loaded);
        // The choices kept with a folder come back when the run first reads it; a load again
        // starts from the defaults.
        if (chosenSet_->SetDataFolder(loaded))
            correlation_->ApplyChoices(chosenSet_->SavedCorrelationChoices());
    });
    // The choices are read from the window when the signal comes, so what is kept is what is in
    // force then.
    QObject::connect(correlation_.get(), &CorrelationWindow::ChoicesChanged, chosenSet_.get(),
                     [this] { chosenSet_->KeepCorrelationChoices(correlation_->Choices()); });
    QObject::connect(correlation_.get(), &CorrelationWindow::DetailRequested, card_.get(),
                     [this](const DetailReport& report, const QPoint& near) {
                         card_->ShowBeside(report, near);
                     });
    // With the card open, Up and Down move it along the lines.
    QObject::connect(correlation_.get(), &CorrelationWindow::CurrentLineMoved, card_.get(),
                     [this](const DetailReport& report, const QPoint& near) {
                         // Moving through the lines must not open a card the user has closed; only
                         // DetailRequested does that.
                         if (card_->isVisible())
                             card_->ShowBeside(report, near);
                     });
    QObject::connect(correlation_.get(), &CorrelationWindow::Closed, main_.get(), [this] {
        if (card_->isVisible())
            card_->close();
        // Hidden, not destroyed: the next hand-over uses the same windows and connections.
        chosenSet_->hide();
        heatmap_->hide();
        pairView_->hide();
        descriptorView_->hide();
        main_->show();
    });
    WireChosenSet();
    WireEvidenceViews();
}

// The correlation window's actions and the detail card raise the same two requests, so they share
// these handlers. The folder is looked up at each request, because this wiring runs once, in the
// constructor, and later loads replace the folder.
void Viewer::WireEvidenceViews() {
    const auto showPair = [this](std::int32_t a, std::int32_t b) {
        pairView_->ShowPair(correlation_->CurrentFolder(), a, b);
    };
    const auto showDescriptor = [this](std::int32_t d) {
        descriptorView_->ShowDescriptor(correlation_->CurrentFolder(), d);
    };
    auto* actions = new EvidenceViewActions(*correlation_);
    QObject::connect(actions, &EvidenceViewActions::PairViewRequested, pairView_.get(), showPair);
    QObject::connect(actions, &EvidenceViewActions::DescriptorViewRequested, descriptorView_.get(),
                     showDescriptor);
    QObject::connect(card_.get(), &DetailCard::PairViewRequested, pairView_.get(), showPair);
    QObject::connect(card_.get(), &DetailCard::DescriptorViewRequested, descriptorView_.get(),
                     showDescriptor);
}

void Viewer::WireChosenSet() {
    auto* actions = new AddToSetActions(*correlation_);
    ChosenSetWindow* set = chosenSet_.get();
    QObject::connect(actions, &AddToSetActions::OpenSetRequested, set, [set] {
        set->show();
        set->raise();
    });
    QObject::connect(actions, &AddToSetActions::AddRequested, set,
                     &ChosenSetWindow::AddDescriptors);
    QObject::connect(set, &ChosenSetWindow::AddCurrentRequested, set, [this, set] {
        // The position in the descriptor box serves as the descriptor's number, so the box's items
        // must keep the folder's order.
        set->AddDescriptor(correlation_->descriptorChoice->currentIndex());
    });
    const auto showMap = [this](const std::vector<std::int32_t>& descriptors,
                                const QString& caption, const QString& fileName) {
        heatmap_->ShowMap(correlation_->CurrentFolder(), descriptors, caption, fileName);
    };
    QObject::connect(actions, &AddToSetActions::HeatmapRequested, heatmap_.get(),
                     [this, showMap](const std::vector<std::int32_t>& descriptors,
                                     const QString& caption, const QString& fileName) {
                         // This map was not asked for by the set's window, so later edits of the
                         // set must not draw over it.
                         heatmapFollowsSet_ = false;
                         showMap(descriptors, caption, fileName);
                     });
    // The set's caption and file name, for its descriptors now.
    const auto setMap = [this](const std::vector<std::int32_t>& descriptors) {
        QString fileName = ToDisplay(ChosenSetFileName(correlation_->CurrentFolder()));
        // Swaps the last four characters, so the name must end in a dot and three letters:
        // "set.txt" becomes "set-heatmap.png".
        fileName.replace(fileName.size() - 4, 4, QStringLiteral("-heatmap.png"));
        // One descriptor gives "Chosen set, 1 descriptor", three give "Chosen set, 3 descriptors".
        const QString caption = QStringLiteral("Chosen set, ") +
                                QString::number(descriptors.size()) +
                                (descriptors.size() == 1 ? QStringLiteral(" descriptor")
                                                         : QStringLiteral(" descriptors"));
        return std::pair{caption, fileName};
    };
    QObject::connect(set, &ChosenSetWindow::HeatmapRequested, heatmap_.get(),
                     [this, showMap, setMap](const std::vector<std::int32_t>& descriptors) {
                         // From here on SetChanged redraws the map, until a request from the
                         // correlation window's actions clears the flag.
                         heatmapFollowsSet_ = true;
                         const auto [caption, fileName] = setMap(descriptors);
                         showMap(descriptors, caption, fileName);
                     });
    // An edit of the set draws its open heatmap again; an emptied set has no picture.
    QObject::connect(
        &set->Model(), &ChosenSetModel::SetChanged, heatmap_.get(), [this, set, setMap] {
            // An edit never opens the heatmap: a hidden one stays hidden, and one showing other
            // descriptors stays as drawn.
            if (!heatmapFollowsSet_ || !heatmap_->isVisible() || !set->Model().HasFigures())
                return;
            const std::vector<std::int32_t> descriptors = set->Set().Descriptors();
            if (descriptors.empty()) {
                // The flag stays set, but the visibility test above now stops redraws, so
                // refilling the set does not bring the map back; a new request does.
                heatmap_->hide();
                return;
            }
            const auto [caption, fileName] = setMap(descriptors);
            heatmap_->RedrawMap(correlation_->CurrentFolder(), descriptors, caption, fileName);
        });
}

// Deleting the windows through their unique_ptr members needs the complete types, which the
// headers included here supply.
Viewer::~Viewer() = default;

} // namespace tessaly
