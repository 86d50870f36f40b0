/*
 * Builds the start window from controls at fixed pixel positions and runs the data load from it.
 * The constructor first creates the controls and then fills in their texts and fonts. "Continue"
 * passes the window itself to LoadData as its LoadView, so the load asks its questions, shows its
 * progress and processes events through the overrides in the second half. Because events run
 * during the load, loading_ keeps a second one from starting and closed_ tells the running one
 * that the window is gone. HandOver then swaps this window for the correlation window, while
 * closing this one asks the program to quit.
 */
#include "ui/Unit1.h"

#include "ui/art.h"
#include "ui/correlation.h"
#include "ui/displaytext.h"
#include "ui/failurehandler.h"
#include "ui/linklabel.h"
#include "ui/links.h"
#include "ui/prompts.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// The palette is copied, changed in one role and set back, so the widget's other colours stay as
// they are.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A child widget does not paint its own Window colour unless auto-fill is on; without the last
// call the new colour would not show on a panel.
void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Sizes are in pixels because the controls have fixed pixel rectangles: a size in points would
// grow with the screen's resolution and overflow them.
QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A panel with a raised one-pixel bevel.
QFrame* raisedPanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// Plain text keeps Qt from reading markup into the words. The rectangle is fixed, so text that
// wraps to more lines than fit is cut off at the bottom.
QLabel* wrappedLabel(QWidget* parent, const QRect& geometry, const QFont& font,
                     const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    setTextColour(label, colour);
    return label;
}

// The picture is scaled to fit inside the rectangle without distortion; whatever room is left in
// one direction is split evenly by the centred alignment.
QLabel* picture(QWidget* parent, const QRect& geometry) {
    auto* image = new QLabel(parent);
    image->setGeometry(geometry);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(
        FlaskPicture().scaled(geometry.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return image;
}

void openPage(const char* address) {
    // A page that cannot be opened is not reported: the window stays as it is.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(address)));
}

// The room the group box's frame and caption take: its client area starts here.
constexpr int kGroupClientLeft = 2;
constexpr int kGroupClientTop = 16;

} // namespace

// The question goes through prompts() instead of opening a dialog here, and the optional result is
// passed on unchanged.
std::optional<QString> TSelectDirectoryDialog::Execute(QWidget* parent) const {
    return prompts().ChooseFolder(parent, Title);
}

TMain::TMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Tessaly"));
    setWindowIcon(AppIcon());
    // CustomizeWindowHint turns off the default title bar buttons, so only those named here
    // appear. Maximize is left out, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(541, 493);
    setBackground(this, kWhite);
    // BuildControls has to come first: the control pointers have no initial value, and FormCreate
    // writes through several of them.
    BuildControls();
    FormCreate();
}

// Every control gets a parent, which deletes it, so the raw pointers own nothing. There are no
// layouts: geometry is relative to the parent, and a control that moves to another panel needs new
// coordinates.
void TMain::BuildControls() {
    Label2 = new QLabel(QStringLiteral("Tessaly"), this);
    Label2->setGeometry(12, 5, 519, 24);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 18, true));
    setTextColour(Label2, kMaroon);

    Panel2 = raisedPanel(this, QRect(8, 32, 523, 136));
    Label3 = wrappedLabel(Panel2, QRect(12, 16, 508, 96), pixelFont(QStringLiteral("Verdana"), 11),
                          kNavy);
    Label4 = new TLinkLabel(QStringLiteral("Link to Enhanced NCI database browser"), Panel2);
    Label4->setGeometry(160, 112, 200, 14);
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    GroupBox1 = new QGroupBox(QStringLiteral(" Select the correlation matrix "), this);
    GroupBox1->setGeometry(12, 184, 519, 112);
    GroupBox1->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
    setTextColour(GroupBox1, kMaroon);
    setBackground(GroupBox1, kWhite);
    const auto radio = [this](const char* caption, int top) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), GroupBox1);
        // The given top counts from the group box's client area: the first button, with top 8,
        // lands at x = 2 + 22 = 24 and y = 16 + 8 = 24.
        button->setGeometry(kGroupClientLeft + 22, kGroupClientTop + top, 456, 24);
        return button;
    };
    Radio_MinCor = radio("Correlation matrix with minimum correlation values", 8);
    Radio_MeanCor = radio("Correlation matrix with mean correlation values", 32);
    Radio_MaxCor = radio("Correlation matrix with maximum correlation values", 56);
    // Radio buttons with the same parent exclude each other, so once one is checked here exactly
    // one stays checked. CheckedMatrixKind relies on that.
    Radio_MinCor->setChecked(true);
    Radio_MinCor->setToolTip(QStringLiteral("Load correlation matrix"));

    Panel1 = raisedPanel(this, QRect(12, 304, 519, 72));
    Panel1->setFont(pixelFont(QStringLiteral("Verdana"), 11));
    setTextColour(Panel1, kNavy);
    Label7 =
        wrappedLabel(Panel1, QRect(8, 0, 494, 56), pixelFont(QStringLiteral("Verdana"), 11), kNavy);

    // The label has no text or size yet; ShowProgress supplies both before showing it.
    lbLoad = new QLabel(this);
    lbLoad->setTextFormat(Qt::PlainText);
    lbLoad->move(64, 384);
    lbLoad->hide();

    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setGeometry(64, 400, 72, 26);
    CmdExit->setAutoDefault(false);

    pbLoad = new QProgressBar(this);
    pbLoad->setGeometry(144, 401, 250, 23);
    pbLoad->setOrientation(Qt::Horizontal);
    pbLoad->setTextVisible(false);
    pbLoad->hide();

    But_GO = new QPushButton(QStringLiteral("Continue"), this);
    But_GO->setGeometry(400, 398, 72, 26);
    But_GO->setAutoDefault(false);

    Panel3 = raisedPanel(this, QRect(64, 432, 408, 60));
    setBackground(Panel3, kNavy);
    // Makes a yellow link on the navy panel and connects only the hover colour. Label4 is not made
    // this way because it sits on a light panel and has a different resting colour.
    const auto link = [this](const QString& caption) {
        auto* label = new TLinkLabel(caption, Panel3);
        setTextColour(label, kYellow);
        connect(label, &TLinkLabel::MouseEnter, this, [this, label] { Label1MouseEnter(label); });
        return label;
    };
    Label1 = link(QStringLiteral("by Brunnhold"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->move(56, 8);
    // The size is taken after the bold font is set; measured earlier, it would be too narrow for
    // the wider letters.
    Label1->adjustSize();
    Label5 = link(QString::fromLatin1(Links::kMakerHomePageShown));
    Label5->setGeometry(128, 24, 123, 16);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label6 = link(QStringLiteral("Molecular descriptors calculated by Quarrix software"));
    Label6->move(77, 40);
    Label6->adjustSize();

    Image1 = picture(this, QRect(8, 432, 56, 60));
    Image3 = picture(this, QRect(475, 432, 56, 60));

    // These three return to yellow when the pointer leaves; Label4 has its own handler below, as
    // yellow belongs to the navy panel.
    for (TLinkLabel* label : {Label1, Label5, Label6})
        connect(label, &TLinkLabel::MouseLeave, this, [this, label] { Label1MouseLeave(label); });
    connect(Label1, &TLinkLabel::Click, this, &TMain::Label1Click);
    connect(Label5, &TLinkLabel::Click, this, &TMain::Label1Click);
    connect(Label6, &TLinkLabel::Click, this, &TMain::Label6Click);
    connect(Label4, &TLinkLabel::Click, this, &TMain::Label4Click);
    connect(Label4, &TLinkLabel::MouseEnter, this, [this] { Label1MouseEnter(Label4); });
    connect(Label4, &TLinkLabel::MouseLeave, this, &TMain::Label4MouseLeave);
    connect(But_GO, &QPushButton::clicked, this, &TMain::But_GOClick);
    connect(CmdExit, &QPushButton::clicked, this, &TMain::CmdExitClick);

    // Tab order: the matrix choice, "Continue", "Exit"; the panels hold nothing to focus.
    setTabOrder(Radio_MinCor, Radio_MeanCor);
    // Each call puts its second widget directly after its first, so the pairs have to be linked in
    // sequence to form one chain.
    setTabOrder(Radio_MeanCor, Radio_MaxCor);
    setTabOrder(Radio_MaxCor, But_GO);
    setTabOrder(But_GO, CmdExit);
    Radio_MinCor->setFocus();
}

// The radio buttons inherit the group box's bold Arial. Only family and size are replaced, so they
// stay bold, now in Verdana at 9 points; setting a point size also cancels the inherited pixel
// size.
void TMain::FormCreate() {
    for (QRadioButton* button : {Radio_MinCor, Radio_MeanCor, Radio_MaxCor}) {
        QFont font = button->font();
        font.setFamily(QStringLiteral("Verdana"));
        button->setFont(font);
        font = button->font();
        font.setPointSize(9);
        button->setFont(font);
    }

    const char* const introduction[] = {
        "221,860 molecules from the NCI database have been splitted into four datasets (each "
        "including about ",
        "55,000 molecules) and these datasets have been analyzed in order to propose a ",
        "global overview on Tessaly. 735 molecular descriptors ",
        "(0D,1D,2D) have been calculated on these datasets by means of Quarrix software and ",
        "the corresponding correlation matrices have been carried out. Then, for each entry ",
        "of the four correlation matrices, (i.e. each correlation between the 735 descriptors), ",
        "the minimum, maximum and mean values have been calculated."};
    // The pieces are appended to whatever the label holds, so it is emptied first; a second call
    // then gives the same text instead of doubling it.
    Label3->setText(QString());
    for (const char* piece : introduction)
        Label3->setText(Label3->text() + QString::fromLatin1(piece));
    Label3->setText(Label3->text() + QStringLiteral("\r\n"));

    const char* const instructions[] = {
        "Press the \"Continue\" button: the data will be loaded. Then you will be able to ",
        "select a specific molecular descriptor and see all the descriptors ",
        "correlated to the selected one on the basis of a certain correlation ",
        "and entropy thresholds. You can set these thresholds by mean of the ",
        "corresponding combo boxes."};
    Label7->setText(QString());
    for (const char* piece : instructions)
        Label7->setText(Label7->text() + QString::fromLatin1(piece));
    Label7->setText(Label7->text() + QStringLiteral("\r\n"));
}

// Runs again whenever the window reappears, for example after HandOver has hidden it. Centring
// happens only the first time, so a position the user chose is kept. On a free area of 1920x1080
// the centre is (959, 539) and the window goes to (689, 293).
void TMain::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* desktop = screen()) {
            const QRect area = desktop->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    // A window on show is not abandoned; if the flag stayed set from an earlier close, the next
    // load would be told to stop.
    closed_ = false;
    QWidget::showEvent(event);
}

void TMain::closeEvent(QCloseEvent* event) {
    // A load under way stops at its next row and shows nothing more.
    closed_ = true;
    // Quitting is requested explicitly, so the end of the program does not depend on this being
    // the last open window.
    event->accept();
    QCoreApplication::quit();
}

void TMain::But_GOClick() {
    // Events are processed while rows are read; a second load must not start inside the first.
    if (loading_)
        return;
    loading_ = true;
    // Read before the button is disabled, because disabling moves the focus away and the answer
    // would be lost.
    const bool hadFocus = focusWidget() == But_GO;
    But_GO->setEnabled(false);
    // Disabling passed the focus on to "Exit"; unless the user moved it meanwhile, it comes
    // back, so a key pressed after the load (or after "Back") is not taken for "Exit".
    QWidget* const passedTo = focusWidget();
    // LoadData runs to its end inside this call, while the window stays alive through
    // ProcessEvents. The lines below restore the button and the flag, so they count on Guarded
    // returning normally.
    Guarded([this] { LoadData(*this); });
    loading_ = false;
    But_GO->setEnabled(true);
    // If the user clicked a radio button during the load, the focus widget differs from passedTo
    // and is left alone. A hidden window remembers its focus widget, so this also works after
    // HandOver.
    if (hadFocus && focusWidget() == passedTo)
        But_GO->setFocus();
}

// Goes through close() so that "Exit" and the title bar's close box both end in closeEvent.
void TMain::CmdExitClick() {
    close();
}

void TMain::Label1Click() {
    openPage(Links::kMakerHomePage);
}

void TMain::Label4Click() {
    openPage(Links::kNciBrowser);
}

void TMain::Label6Click() {
    openPage(Links::kDescriptorSoftwarePage);
}

// The sender is passed in so that one method serves all four links.
void TMain::Label1MouseEnter(QLabel* sender) {
    setTextColour(sender, kRed);
}

void TMain::Label1MouseLeave(QLabel* sender) {
    setTextColour(sender, kYellow);
}

void TMain::Label4MouseLeave() {
    setTextColour(Label4, kBlack);
}

bool TMain::AskYesNo(const std::string& text) {
    return prompts().AskYesNo(this, ToDisplay(text));
}

// An empty optional means no folder was chosen, which keeps that case apart from any path.
std::optional<std::string> TMain::ChooseFolder() {
    if (const std::optional<QString> folder = sdDati.Execute(this))
        return FromDisplay(*folder);
    return std::nullopt;
}

void TMain::ShowError(const std::string& text) {
    prompts().ShowError(this, ToDisplay(text));
}

// Calls are not counted: a single SetBusy(false) restores the cursor however many times it was
// set.
void TMain::SetBusy(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Resets the range and value each time, so a later load starts from an empty bar. The label is
// resized after its text changes, since it has no fixed width. A maximum of 0 makes Qt show a
// moving busy bar instead of a fraction.
void TMain::ShowProgress(const std::string& caption, std::int32_t maximum) {
    lbLoad->setText(ToDisplay(caption));
    lbLoad->adjustSize();
    lbLoad->show();
    pbLoad->setMinimum(0);
    pbLoad->setMaximum(maximum);
    pbLoad->setValue(0);
    pbLoad->show();
}

// Qt ignores a value above the maximum: with a maximum of 3, the third step fills the bar and a
// fourth changes nothing.
void TMain::StepProgress() {
    pbLoad->setValue(pbLoad->value() + 1);
}

void TMain::HideProgress() {
    pbLoad->hide();
    lbLoad->hide();
}

// Repaints and clicks are handled inside this call, so any handler of this window, closeEvent
// included, may run in the middle of a load.
void TMain::ProcessEvents() {
    QCoreApplication::processEvents();
}

// Only reports the state; the load has to ask after processing events and stop by itself.
bool TMain::Abandoned() {
    return closed_;
}

std::int32_t TMain::CheckedMatrixKind() {
    if (Radio_MinCor->isChecked())
        return 1;
    if (Radio_MeanCor->isChecked())
        return 2;
    return 3;
}

// Hides instead of closing, because closeEvent would quit the program. frmCorrelation must already
// exist when this is called.
void TMain::HandOver() {
    hide();
    static_cast<QWidget*>(frmCorrelation)->show();
}
