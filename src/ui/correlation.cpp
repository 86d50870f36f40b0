/*
 * Shows, for one chosen descriptor, three lists of others: positively correlated, uncorrelated and
 * negatively correlated, each with its own correlation threshold and all with one entropy
 * threshold. A choice in a box goes through StoreInputs, which sets the descriptor and the
 * entropy, and then through Recompute, which refills one list or all three; that order matters,
 * because Recompute uses the stored values. A double click turns the list's row back into a
 * descriptor and shows its report in frmViewDesc. Each new showing refills the boxes and returns
 * to their defaults.
 */
#include "ui/correlation.h"

#include "analysis/captions.h"
#include "analysis/detail_report.h"
#include "analysis/selection.h"
#include "analysis/thresholds.h"
#include "app/sharedstate.h"
#include "data/numbers.h"
#include "ui/Unit1.h"
#include "ui/ViewDesc.h"
#include "ui/art.h"
#include "ui/displaytext.h"
#include "ui/failurehandler.h"
#include "ui/resultlist.h"
#include "ui/searchcombo.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kDescText(0, 64, 128);
const char* const kListHint = "Double Click to see descriptor detail";

// Sized in pixels, not points, so the text keeps the height the fixed coordinates allow for at any
// screen resolution.
QFont ArialFont(int pixelHeight, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// Sets three roles because labels, item views and combo boxes do not all draw their text with the
// same one.
void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel would otherwise guess the format and could read a name that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Caption labels size themselves to their text: the stored size is what the caption needs in
// the font it was laid out with, so a larger standard font grows the label instead of cutting it.
void FitCaption(QLabel* label) {
    const QSize needed = label->sizeHint();
    // Each side takes the larger value: a label of 105 by 16 whose text needs 120 by 14 becomes
    // 120 by 16.
    label->resize(std::max(label->width(), needed.width()),
                  std::max(label->height(), needed.height()));
}

template <class Box> Box* MakeCombo(QWidget* parent, const QRect& geometry) {
    auto* box = new Box(parent);
    box->setEditable(false);
    box->setGeometry(geometry);
    return box;
}

void FillChoices(QComboBox* box, const TThresholdChoices& choices) {
    box->clear();
    // A string_view need not end in a null character, so its length is passed along.
    for (std::string_view item : choices.Items)
        box->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    // The handlers listen to activated(), so this starts no computation while other boxes are
    // still unfilled.
    box->setCurrentIndex(choices.DefaultItem);
}

// The item's shown text is itself the value, converted back from display form and parsed, so every
// choice has to read as a number.
float ReadChoice(const QComboBox* box) {
    return ReadSingle(FromDisplay(box->currentText()));
}

} // namespace

TfrmCorrelation::TfrmCorrelation(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A fixed border: the client area is both the smallest and the largest size.
    setFixedSize(570, 508);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setWindowIcon(AppIcon());
    // The standard family at the character height the fixed layout was drawn for; the usual
    // desktop size would push the captions into the selectors beside them.
    QFont standard = font();
    standard.setPixelSize(11);
    // Set before BuildControls: the children inherit this font, and FitCaption measures the
    // captions in it.
    setFont(standard);
    BuildControls();
    FormCreate();
}

// Runs once, placing each control at fixed coordinates in the 570 by 508 client area; the parent
// given to a control owns it. Contents that depend on the loaded data are left to FormShow.
void TfrmCorrelation::BuildControls() {
    Butt_Back = new QPushButton(QStringLiteral("Back"), this);
    Butt_Back->setGeometry(0, 481, 570, 27);

    Combo_Entropy = MakeCombo<QComboBox>(this, {491, 88, 64, 21});
    Combo_CorrNeg = MakeCombo<QComboBox>(this, {491, 136, 64, 21});
    Combo_NoCorr = MakeCombo<QComboBox>(this, {296, 136, 64, 21});
    Combo_CorrPos = MakeCombo<QComboBox>(this, {106, 136, 64, 21});
    Combo_Desc = MakeCombo<TSearchComboBox>(this, {16, 32, 154, 21});
    Combo_Desc->setMaxVisibleItems(12);
    // A drop-down list, 12 rows high, under the box: the style would otherwise open a popup as
    // high as the screen over the current item and ignore the row count.
    Combo_Desc->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    SetTextColour(Combo_Desc, kDescText);
    // The open list is a window of its own and takes no colour from the box.
    SetTextColour(Combo_Desc->view(), kDescText);

    Label1 = MakeLabel(this, QStringLiteral("Select descriptor :"), {16, 8, 105, 16});
    Label1->setFont(ArialFont(12, true));
    SetTextColour(Label1, kMaroon);
    Label2 = MakeLabel(this, QStringLiteral("Show descriptors with ..."), {248, 95, 139, 15});
    Label2->setFont(ArialFont(11, true));
    SetTextColour(Label2, kGreen);
    Label3 = MakeLabel(this, QStringLiteral("correlation =>"), {16, 143, 71, 14});
    Label4 = MakeLabel(this, QStringLiteral("|correlation| <="), {208, 143, 79, 14});
    Label5 = MakeLabel(this, QStringLiteral("correlation <="), {400, 143, 71, 14});
    Label7 = MakeLabel(this, QStringLiteral("List of descriptors with ..."), {18, 112, 143, 15});
    Label7->setFont(ArialFont(11, true));
    SetTextColour(Label7, kGreen);
    Label8 = MakeLabel(this, QStringLiteral("std. entropy =>"), {400, 95, 80, 14});

    List_CorrPos = new TResultList(this);
    List_NoCorr = new TResultList(this);
    List_CorrNeg = new TResultList(this);
    // Runs parallel to lists below: the same index gives a list and its left edge. The columns lie
    // 192 apart and are 155 wide, which leaves gaps of 37.
    const int listLefts[] = {16, 208, 400};
    TResultList* lists[] = {List_CorrPos, List_NoCorr, List_CorrNeg};
    for (int i = 0; i < 3; ++i) {
        lists[i]->setGeometry(listLefts[i], 168, 155, 304);
        lists[i]->setToolTip(QString::fromLatin1(kListHint));
    }

    Panel1 = new QFrame(this);
    Panel1->setGeometry(176, 8, 379, 72);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    // A child of the panel, so its coordinates count from the panel's corner and not from the
    // window's.
    Label6 = MakeLabel(Panel1, QString(), {8, 5, 360, 35});
    Label6->setWordWrap(true);
    SetTextColour(Label6, kNavy);
    Label9 = MakeLabel(Panel1, QString(), {8, 48, 354, 14});
    SetTextColour(Label9, kNavy);

    // Label6 and Label9 are left out: they are still empty and keep the size the panel gives them.
    for (QLabel* caption : {Label1, Label2, Label3, Label4, Label5, Label7, Label8})
        FitCaption(caption);

    QWidget* tabOrder[] = {Butt_Back,     List_CorrPos, List_NoCorr,   List_CorrNeg, Combo_Desc,
                           Combo_CorrPos, Combo_NoCorr, Combo_CorrNeg, Combo_Entropy};
    // Each call links a control to the one after it, so the pairs go from first to last; nine
    // controls take eight calls.
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    // activated() is the user's choice only; selecting an item from code does not emit it.
    connect(Combo_Desc, &QComboBox::activated, this,
            [this] { Guarded([this] { Combo_DescChange(); }); });
    connect(Combo_Entropy, &QComboBox::activated, this,
            [this] { Guarded([this] { Combo_EntropyChange(); }); });
    connect(Combo_CorrPos, &QComboBox::activated, this,
            [this] { Guarded([this] { Combo_CorrPosChange(); }); });
    connect(Combo_NoCorr, &QComboBox::activated, this,
            [this] { Guarded([this] { Combo_NoCorrChange(); }); });
    connect(Combo_CorrNeg, &QComboBox::activated, this,
            [this] { Guarded([this] { Combo_CorrNegChange(); }); });
    connect(List_CorrPos, &TResultList::DblClick, this,
            [this] { Guarded([this] { List_CorrPosDblClick(); }); });
    connect(List_NoCorr, &TResultList::DblClick, this,
            [this] { Guarded([this] { List_NoCorrDblClick(); }); });
    connect(List_CorrNeg, &TResultList::DblClick, this,
            [this] { Guarded([this] { List_CorrNegDblClick(); }); });
    connect(Butt_Back, &QPushButton::clicked, this,
            [this] { Guarded([this] { Butt_BackClick(); }); });
}

void TfrmCorrelation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the task bar is not a new showing.
    if (event->spontaneous())
        return;
    // Puts the window's middle on the middle of the area left free by the task bar. For a free
    // area of 1920 by 1040 at the origin, (959, 519) less (284, 253) gives a corner at (675, 266).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Butt_Back->setFocus();
    Guarded([this] { FormShow(); });
}

void TfrmCorrelation::closeEvent(QCloseEvent* event) {
    // Runs while this window is still visible, so Main is back before this one disappears.
    Guarded([this] { FormClose(); });
    // Closing only hides the window; the next showing rebuilds it.
    event->accept();
}

void TfrmCorrelation::FormCreate() {}

// Every box must be filled before Combo_DescChange at the end, which reads them all.
void TfrmCorrelation::FormShow() {
    setWindowTitle(ToDisplay(CorrelationTitle(MatrixKind)));
    FillChoices(Combo_CorrPos, CorrelationChoices(KindPositive));
    FillChoices(Combo_CorrNeg, CorrelationChoices(KindNegative));
    FillChoices(Combo_NoCorr, CorrelationChoices(KindUncorrelated));
    FillChoices(Combo_Entropy, EntropyChoices());
    List_CorrPos->clear();
    List_NoCorr->clear();
    List_CorrNeg->clear();

    QStringList symbols;
    symbols.reserve(DescriptorCount);
    // Symbols go in by descriptor number, because the box's index is later used as the
    // descriptor's index; sorting the items would make the two disagree.
    for (std::int32_t d = 0; d < DescriptorCount; ++d)
        symbols.append(ToDisplay(Descriptors[static_cast<std::size_t>(d)].Symbol));
    Combo_Desc->clear();
    Combo_Desc->addItems(symbols);
    Combo_Desc->setCurrentIndex(symbols.isEmpty() ? -1 : 0);
    ShowDescriptorLabels();
    // Selecting the first item from code runs no handler, so the first computation is called
    // directly.
    Combo_DescChange();
}

// Takes the two inputs that all three lists share; each list's own threshold is read in Recompute.
void TfrmCorrelation::StoreInputs() {
    SelectedIndex = Combo_Desc->currentIndex();
    EntropyThreshold = ReadChoice(Combo_Entropy);
}

void TfrmCorrelation::ShowDescriptorLabels() {
    const std::int32_t p = Combo_Desc->currentIndex();
    // With no descriptor loaded there is nothing to name.
    if (p < 0 || p >= DescriptorCount) {
        Label6->clear();
        Label9->clear();
        return;
    }
    Label6->setText(ToDisplay(Descriptors[static_cast<std::size_t>(p)].FullName));
    Label9->setText(ToDisplay(EntropyCaption(p)));
}

// Rebuilds the list of one kind. ComputeSelection comes first because BuildResultList is given no
// thresholds, only the kind and the descriptor. CorrThreshold is overwritten on each call, so
// after a run over all kinds it holds the one for KindNegative.
void TfrmCorrelation::Recompute(std::int32_t kind) {
    CorrThreshold = ReadChoice(ThresholdBox(kind));
    ComputeSelection(SelectedIndex, kind, EntropyThreshold, CorrThreshold);
    const std::vector<std::string> lines = BuildResultList(kind, SelectedIndex);
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        shown.append(ToDisplay(line));
    TResultList* box = ResultBox(kind);
    box->clear();
    // The lines go in unsorted and unfiltered, since ShowDetail finds the descriptor by its row
    // number.
    box->addItems(shown);
}

void TfrmCorrelation::Combo_DescChange() {
    StoreInputs();
    ShowDescriptorLabels();
    // Counts from KindPositive up to KindNegative, so KindUncorrelated has to lie between them for
    // all three lists to be refreshed.
    for (std::int32_t kind = KindPositive; kind <= KindNegative; ++kind)
        Recompute(kind);
}

// The entropy threshold applies to all three lists, but the descriptor's labels do not depend on
// it and stay as they are.
void TfrmCorrelation::Combo_EntropyChange() {
    StoreInputs();
    for (std::int32_t kind = KindPositive; kind <= KindNegative; ++kind)
        Recompute(kind);
}

// This box limits only its own list, so the other two are not computed again.
void TfrmCorrelation::Combo_CorrPosChange() {
    StoreInputs();
    Recompute(KindPositive);
}

void TfrmCorrelation::Combo_NoCorrChange() {
    StoreInputs();
    Recompute(KindUncorrelated);
}

void TfrmCorrelation::Combo_CorrNegChange() {
    StoreInputs();
    Recompute(KindNegative);
}

void TfrmCorrelation::Butt_BackClick() {
    // Goes through closeEvent, so the button and the title bar's close do the same.
    close();
}

// The detail window is closed along with the lists it was opened from, and then Main is shown.
// Either pointer may be null, so each is tested.
void TfrmCorrelation::FormClose() {
    if (frmViewDesc && frmViewDesc->isVisible())
        frmViewDesc->close();
    // The cast picks QWidget's own show(), whatever Main's class may declare under that name.
    if (Main)
        static_cast<QWidget*>(Main)->show();
}

void TfrmCorrelation::List_CorrPosDblClick() {
    ShowDetail(KindPositive);
}

void TfrmCorrelation::List_NoCorrDblClick() {
    ShowDetail(KindUncorrelated);
}

void TfrmCorrelation::List_CorrNegDblClick() {
    ShowDetail(KindNegative);
}

// The row only has a meaning for the selection last computed for this kind, which is what the list
// still shows.
void TfrmCorrelation::ShowDetail(std::int32_t kind) {
    const TResultList* box = ResultBox(kind);
    if (box->count() == 0 || !frmViewDesc)
        return;
    // A list with lines but no selected line names no descriptor: nothing to show.
    const std::optional<std::int32_t> d = DescriptorAtRow(kind, box->SelectedRow());
    if (!d)
        return;
    // Pairs the descriptor that was double-clicked with the one chosen in Combo_Desc.
    const TDescReport report = ComposeReport(*d, Combo_Desc->currentIndex());
    frmViewDesc->ShowReport(report);
    const QPoint pointer = QCursor::pos();
    // Offset from the pointer so the window does not open under it: a pointer at (300, 200) puts
    // the corner at (320, 210).
    frmViewDesc->move(pointer.x() + 20, pointer.y() + 10);
    frmViewDesc->Present();
}

// A kind that is neither positive nor uncorrelated counts as negative. ResultBox chooses in the
// same way, and the two must agree, or a list would be filled by another column's threshold.
QComboBox* TfrmCorrelation::ThresholdBox(std::int32_t kind) const {
    return kind == KindPositive       ? Combo_CorrPos
           : kind == KindUncorrelated ? Combo_NoCorr
                                      : Combo_CorrNeg;
}

TResultList* TfrmCorrelation::ResultBox(std::int32_t kind) const {
    return kind == KindPositive       ? List_CorrPos
           : kind == KindUncorrelated ? List_NoCorr
                                      : List_CorrNeg;
}
