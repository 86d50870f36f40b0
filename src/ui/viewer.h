#pragma once

// The three windows of a run, created hidden in the order main window, correlation window,
// detail card, and wired together: the main window hands its loaded data to the viewer, which
// shares it, read-only, with the correlation window and the chosen set window (each keeps the
// folder it was given until it takes the next one); the correlation window asks the card to show
// reports and brings the main window back when it closes. The heatmap, pair view and descriptor
// view windows are given the correlation window's data when they are asked to show it.

#include <memory>

namespace tessaly {

class ChosenSetWindow;
class CorrelationWindow;
class DescriptorViewWindow;
class DetailCard;
class HeatmapWindow;
class MainWindow;
class PairViewWindow;
class Settings;

class Viewer {
public:
    // Also sets the windows' standard font. settings must outlive the viewer.
    explicit Viewer(Settings& settings);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    MainWindow& Main() const { return *main_; }
    CorrelationWindow& Correlation() const { return *correlation_; }
    DetailCard& Card() const { return *card_; }
    ChosenSetWindow& ChosenSet() const { return *chosenSet_; }
    HeatmapWindow& Heatmap() const { return *heatmap_; }
    PairViewWindow& PairView() const { return *pairView_; }
    DescriptorViewWindow& DescriptorView() const { return *descriptorView_; }

private:
    // Destroyed in the reverse order: the heatmap first, the main window last.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<CorrelationWindow> correlation_;
    std::unique_ptr<DetailCard> card_;
    // The chosen set and its picture, beside the correlation window.
    std::unique_ptr<ChosenSetWindow> chosenSet_;
    std::unique_ptr<HeatmapWindow> heatmap_;
    // The evidence behind a line or a descriptor.
    std::unique_ptr<PairViewWindow> pairView_;
    std::unique_ptr<DescriptorViewWindow> descriptorView_;

    void WireChosenSet();
    void WireEvidenceViews();

    // The heatmap shows the chosen set, and is drawn again as the set changes.
    bool heatmapFollowsSet_ = false;
};

} // namespace tessaly
