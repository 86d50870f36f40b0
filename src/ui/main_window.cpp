// The main window: introduction, matrix choice, data folder, load, exit and links.
#include "ui/main_window.h"

#include "app/about_program.h"
#include "app/settings.h"
#include "data/about_file.h"

#include "data/data_folder_loader.h"
#include "data/file_access.h"
#include "ui/click_on_return.h"
#include "ui/display_text.h"
#include "ui/failure_handler.h"
#include "ui/link_label.h"
#include "ui/links.h"
#include "ui/plain_group_box_style.h"
#include "ui/program_pictures.h"
#include "ui/prompts.h"
#include "ui/window_style.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

namespace tessaly {

namespace {

// A panel with a raised one-pixel bevel.
QFrame* raisedPanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* wrappedLabel(QWidget* parent, const QRect& geometry, const QFont& font,
                     const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    // Some of these texts come from the data folder; plain format shows any markup in them as it
    // stands.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    SetTextColour(label, colour);
    return label;
}

QLabel* picture(QWidget* parent, const QRect& geometry) {
    auto* image = new QLabel(parent);
    image->setGeometry(geometry);
    image->setAlignment(Qt::AlignCenter);
    // Scaled to the largest size that fits with its proportions kept; the centred alignment shares
    // out the room left over.
    image->setPixmap(
        FlaskPicture().scaled(geometry.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return image;
}

void openPage(const std::string& address) {
    // A page that cannot be opened is not reported: the window stays as it is.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(address), QUrl::StrictMode));
}

// The room the group box's frame and caption take: its client area starts here.
constexpr int kGroupClientLeft = 2;
constexpr int kGroupClientTop = 16;

} // namespace

std::optional<QString> FolderDialog::Execute(QWidget* parent) const {
    return CurrentPrompts().ChooseFolder(parent, title);
}

MainWindow::MainWindow(Settings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
    setWindowTitle(QStringLiteral("Tessaly"));
    // The question boxes share the title; the window says what it is.
    setAccessibleName(QStringLiteral("Tessaly main window"));
    setAccessibleDescription(
        QStringLiteral("Choose a correlation matrix and press Continue to load the data"));
    setWindowIcon(AppIcon());
    // CustomizeWindowHint turns off the default title bar buttons, so only those listed appear.
    // Maximise is left out, as the controls sit at fixed places.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The drawn window, and one row more below it for the data folder.
    setFixedSize(541, 524);
    SetBackground(this, kWhite);
    BuildControls();
}

// WireControls has to come last: it connects the controls and puts them in tab order, so the
// builders must have created them.
void MainWindow::BuildControls() {
    BuildIntroduction();
    BuildMatrixChoice();
    BuildLoadRow();
    BuildLinksPanel();
    BuildDataFolderRow();
    WireControls();
}

void MainWindow::BuildIntroduction() {
    titleLabel = new QLabel(QStringLiteral("Tessaly"), this);
    titleLabel->setGeometry(12, 5, 519, 24);
    titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titleLabel->setFont(PixelFont(QStringLiteral("Comic Sans MS"), 18, true));
    SetTextColour(titleLabel, kMaroon);

    introductionPanel = raisedPanel(this, QRect(8, 32, 523, 136));
    introductionText = wrappedLabel(introductionPanel, QRect(12, 16, 508, 96),
                                    PixelFont(QStringLiteral("Verdana"), 11), kNavy);
    nciLink =
        new LinkLabel(QStringLiteral("Link to Enhanced NCI database browser"), introductionPanel);
    // The text above ends at 16 + 96 = 112, where this row starts. DescribeData shortens the
    // folder's link caption to the width of 200 set here.
    nciLink->setGeometry(160, 112, 200, 14);
    nciLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void MainWindow::BuildMatrixChoice() {
    matrixGroup = new QGroupBox(QStringLiteral(" Select the correlation matrix "), this);
    matrixGroup->setGeometry(12, 184, 519, 112);
    matrixGroup->setFont(PixelFont(QStringLiteral("Arial"), 13, true));
    SetTextColour(matrixGroup, kMaroon);
    SetBackground(matrixGroup, kWhite);
    auto* plainStyle = new PlainGroupBoxStyle;
    // A widget does not take ownership of the style it is given; the parent makes the style go
    // with the box. The style applies to the box alone, not to the buttons in it.
    plainStyle->setParent(matrixGroup);
    matrixGroup->setStyle(plainStyle);
    const auto radio = [this](const char* caption, int top) {
        // Sharing a parent makes the buttons exclusive: checking one clears the others, which
        // CheckedMatrixKind counts on.
        auto* button = new QRadioButton(QString::fromLatin1(caption), matrixGroup);
        // Places count from the client area: the first choice, with top 8, lands at x = 2 + 22 =
        // 24 and y = 16 + 8 = 24.
        button->setGeometry(kGroupClientLeft + 22, kGroupClientTop + top, 456, 24);
        return button;
    };
    // The access keys m, e and a differ from each other and from the c, x and d of the push
    // buttons and the folder button; a new caption must keep them apart.
    minimumChoice = radio("Correlation matrix with &minimum correlation values", 8);
    meanChoice = radio("Correlation matrix with m&ean correlation values", 32);
    maximumChoice = radio("Correlation matrix with m&aximum correlation values", 56);
    minimumChoice->setChecked(true);
    minimumChoice->setToolTip(QStringLiteral("Load correlation matrix"));
    for (QRadioButton* button : {minimumChoice, meanChoice, maximumChoice}) {
        // Starts from the font the button takes over from the group box, so that only the family
        // and size change and the other attributes stay.
        QFont font = button->font();
        font.setFamily(QStringLiteral("Verdana"));
        font.setPointSize(9);
        button->setFont(font);
    }
}

void MainWindow::BuildLoadRow() {
    instructionsPanel = raisedPanel(this, QRect(12, 304, 519, 72));
    instructionsPanel->setFont(PixelFont(QStringLiteral("Verdana"), 11));
    SetTextColour(instructionsPanel, kNavy);
    instructionsText = wrappedLabel(instructionsPanel, QRect(8, 0, 494, 56),
                                    PixelFont(QStringLiteral("Verdana"), 11), kNavy);

    loadCaption = new QLabel(this);
    loadCaption->setTextFormat(Qt::PlainText);
    loadCaption->move(64, 384);
    loadCaption->hide();

    exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setGeometry(64, 400, 72, 26);
    exitButton->setAutoDefault(false);

    loadProgress = new QProgressBar(this);
    loadProgress->setGeometry(144, 401, 250, 23);
    loadProgress->setOrientation(Qt::Horizontal);
    loadProgress->setTextVisible(false);
    loadProgress->hide();

    continueButton = new QPushButton(QStringLiteral("&Continue"), this);
    continueButton->setGeometry(400, 398, 72, 26);
    continueButton->setAutoDefault(false);
    instructionsText->setText(QStringLiteral(
        "Press the \"Continue\" button: the data will be loaded. Then you will be able to "
        "select a specific molecular descriptor and see all the descriptors correlated to the "
        "selected one on the basis of a certain correlation and entropy thresholds. You can set "
        "these thresholds by mean of the corresponding combo boxes.\r\n"));
}

void MainWindow::BuildLinksPanel() {
    linksPanel = raisedPanel(this, QRect(64, 432, 408, 60));
    SetBackground(linksPanel, kNavy);
    const auto link = [this](const QString& caption) {
        auto* label = new LinkLabel(caption, linksPanel);
        // ConnectLinks restores this same yellow when the pointer leaves; the two have to agree.
        SetTextColour(label, kYellow);
        return label;
    };
    makerCredit = link(QStringLiteral("by Brunnhold"));
    QFont bold = makerCredit->font();
    bold.setBold(true);
    makerCredit->setFont(bold);
    makerCredit->move(56, 8);
    // Comes after the bold font is set, so that the label is wide enough for it.
    makerCredit->adjustSize();
    makerHomeLink = link(QString::fromLatin1(Links::kMakerHomePageShown));
    makerHomeLink->setGeometry(128, 24, 123, 16);
    makerHomeLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    descriptorSoftwareLink =
        link(QStringLiteral("Molecular descriptors calculated by Quarrix software"));
    // Holds until the window is shown: DescribeData then puts in the folder's own credit and
    // centres it on this same row, 40.
    descriptorSoftwareLink->move(77, 40);
    descriptorSoftwareLink->adjustSize();

    // The pictures flank the links panel: the left one ends at 8 + 56 = 64, where the panel
    // starts, and the right one starts 3 pixels after the panel's end at 472.
    leftPicture = picture(this, QRect(8, 432, 56, 60));
    rightPicture = picture(this, QRect(475, 432, 56, 60));
    leftPicture->setAccessibleName(QStringLiteral("Picture of a molecule"));
    rightPicture->setAccessibleName(QStringLiteral("Picture of a molecule"));
}

void MainWindow::BuildDataFolderRow() {
    dataFolderLabel = new QLabel(this);
    // Ends at 12 + 423 = 435, just short of the button at 439; ShowDataFolder shortens the path to
    // this width.
    dataFolderLabel->setGeometry(12, 498, 423, 20);
    dataFolderLabel->setTextFormat(Qt::PlainText);
    dataFolderLabel->setFont(PixelFont(QStringLiteral("Verdana"), 11));
    SetTextColour(dataFolderLabel, kNavy);
    dataFolderButton = new QToolButton(this);
    dataFolderButton->setText(QStringLiteral("&Data folder..."));
    dataFolderButton->setGeometry(439, 496, 92, 24);
    // The two parts act apart: the button itself emits clicked and opens the folder choice, the
    // arrow opens the menu that ShowDataFolder fills.
    dataFolderButton->setPopupMode(QToolButton::MenuButtonPopup);
    dataFolderButton->setMenu(new QMenu(dataFolderButton));
    dataFolderButton->setToolTip(
        QStringLiteral("Choose the data folder; the arrow offers recent ones"));
}

void MainWindow::WireControls() {
    ConnectLinks();
    connect(continueButton, &QPushButton::clicked, this, &MainWindow::LoadChosenMatrix);
    // Goes through closeEvent like the title bar's button, so a running load is told to stop
    // either way.
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    // Exceptions must not pass through Qt's event loop, so work that may throw is run inside
    // Guarded.
    connect(dataFolderButton, &QToolButton::clicked, this,
            [this] { Guarded([this] { ChooseDataFolder(); }); });
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(continueButton), static_cast<QAbstractButton*>(exitButton),
          static_cast<QAbstractButton*>(dataFolderButton)})
        ClickOnReturn(button);

    // Tab order: the matrix choice, "Continue", the link of the introduction, "Exit", the links
    // at the bottom, then "Data folder...".
    QWidget* tabOrder[] = {
        minimumChoice, meanChoice,  maximumChoice, continueButton,         nciLink,
        exitButton,    makerCredit, makerHomeLink, descriptorSoftwareLink, dataFolderButton};
    // Each call puts the second widget right after the first, so the pairs have to be linked from
    // the front; ten widgets make nine pairs.
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    minimumChoice->setFocus();
}

// The links turn red under the pointer and back to their own colour when it leaves. The NCI link
// opens the database browser; the maker's name and address and the credit line, which have no
// page of their own, open the program's About box.
void MainWindow::ConnectLinks() {
    for (LinkLabel* link : {makerCredit, makerHomeLink, descriptorSoftwareLink, nciLink})
        connect(link, &LinkLabel::MouseEnter, this, [this, link] { HighlightLink(link); });
    for (LinkLabel* link : {makerCredit, makerHomeLink, descriptorSoftwareLink})
        connect(link, &LinkLabel::MouseLeave, this,
                [this, link] { RestoreLinkColour(link, kYellow); });
    // This link sits in the introduction panel and goes back to black; the other three sit on the
    // navy panel and go back to yellow.
    connect(nciLink, &LinkLabel::MouseLeave, this, [this] { RestoreLinkColour(nciLink, kBlack); });
    for (LinkLabel* link : {makerCredit, makerHomeLink, descriptorSoftwareLink})
        connect(link, &LinkLabel::Click, this, [this] { ShowAbout(); });
    connect(nciLink, &LinkLabel::Click, this, [this] {
        // The address is read at the click, not when connecting, so this one connection follows a
        // change of folder. Without an address the click does nothing.
        if (!linkAddress_.empty())
            openPage(linkAddress_);
    });
}

void MainWindow::showEvent(QShowEvent* event) {
    // Centred on the first show only: a window the user has moved stays where it was when it is
    // hidden and shown again.
    if (!placed_) {
        placed_ = true;
        if (QScreen* desktop = screen()) {
            // The available area leaves out task bars and the like, so the window is centred in
            // the part that can be used.
            const QRect area = desktop->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    // Undoes an earlier closeEvent; otherwise Abandoned would go on answering true and stop the
    // next load.
    closed_ = false;
    // Read again on every show, since the folder may have changed while the window was hidden.
    DescribeData();
    QWidget::showEvent(event);
}

void MainWindow::DescribeData() {
    const std::string folder = StartingDataFolder(settings_, givenFolder_);
    ShowDataFolder(folder);
    const DataFolderDescription description = DescribeDataFolder(folder);
    introductionText->setText(ToDisplay(description.introduction));
    descriptorSoftwareLink->setText(ToDisplay(description.credit));
    // The credit line keeps its row, centred in the panel, and never runs past its edges.
    const int room = linksPanel->width() - 8;
    // The label must take the new text's size before its width can be compared with the room, here
    // 408 - 8 = 400.
    descriptorSoftwareLink->adjustSize();
    if (descriptorSoftwareLink->width() > room) {
        descriptorSoftwareLink->setText(descriptorSoftwareLink->fontMetrics().elidedText(
            descriptorSoftwareLink->text(), Qt::ElideRight, room));
        // The shortened credit can still be read in full here.
        descriptorSoftwareLink->setToolTip(ToDisplay(description.credit));
        descriptorSoftwareLink->adjustSize();
    } else {
        // Clears the tooltip that a longer credit of the folder before may have left.
        descriptorSoftwareLink->setToolTip(QString());
    }
    // A credit 300 wide starts at (408 - 300) / 2 = 54; one that fills the room of 400 keeps 4
    // pixels on each side.
    descriptorSoftwareLink->move((linksPanel->width() - descriptorSoftwareLink->width()) / 2, 40);

    // Emptied when the folder names no link, so the address of the folder before cannot be opened.
    linkAddress_ = description.link ? description.link->address : std::string();
    nciLink->setVisible(description.link.has_value());
    if (description.link) {
        nciLink->setText(nciLink->fontMetrics().elidedText(ToDisplay(description.link->caption),
                                                           Qt::ElideRight, nciLink->width()));
        // The whole address, so the user can see where a click leads whatever the caption says.
        nciLink->setToolTip(ToDisplay(description.link->address));
    }
    ShowMissingMatrices(folder);
}

// A matrix file missing from a data folder is shown before "Continue": its choice is disabled,
// with the reason in its tooltip. A folder without a descriptor list leaves every choice open.
void MainWindow::ShowMissingMatrices(const std::string& folder) {
    const bool dataFolder = Files().IsFile(folder + kDescriptorListFile);
    const std::pair<QRadioButton*, MatrixKind> choices[] = {{minimumChoice, MatrixKind::Minimum},
                                                            {meanChoice, MatrixKind::Mean},
                                                            {maximumChoice, MatrixKind::Maximum}};
    for (const auto& [button, kind] : choices) {
        const std::string file = MatrixFileName(kind);
        // Without a descriptor list the folder is not taken for a data folder, and missing matrix
        // files are not held against it.
        const bool there = !dataFolder || Files().IsFile(folder + file);
        button->setEnabled(there);
        if (!there)
            button->setToolTip(ToDisplay(file + " is missing in this data folder"));
        else
            button->setToolTip(button == minimumChoice ? QStringLiteral("Load correlation matrix")
                                                       : QString());
    }
    // The checked choice moves to one that can be read.
    for (const auto& [button, kind] : choices)
        if (button->isChecked() && !button->isEnabled())
            for (const auto& [other, otherKind] : choices)
                if (other->isEnabled()) {
                    // Choices are tried from minimum to maximum: if maximum is checked but
                    // missing, minimum is taken when its file is there, else mean. With all three
                    // missing, the check stays where it was.
                    other->setChecked(true);
                    break;
                }
}

void MainWindow::ShowDataFolder(const std::string& folder) {
    const QString shown = ToDisplay(folder);
    const QString caption = QStringLiteral("Data folder: ");
    const QFontMetrics metrics = dataFolderLabel->fontMetrics();
    // The path gets what the prefix leaves of the label's width. It is cut in the middle, so the
    // drive or root and the last folder stay readable.
    const int room = dataFolderLabel->width() - metrics.horizontalAdvance(caption);
    dataFolderLabel->setText(caption + metrics.elidedText(shown, Qt::ElideMiddle, room));
    dataFolderLabel->setToolTip(shown);

    QMenu* recent = dataFolderButton->menu();
    // Deletes the actions the menu owns and their connections with them, so refilling leaves no
    // doubles.
    recent->clear();
    for (const std::string& entry : settings_.recentFolders) {
        QAction* action = recent->addAction(ToDisplay(entry));
        // The entry is copied into the slot: it runs after this loop is over, and choosing a
        // folder rebuilds this very menu while the slot is still at work.
        connect(action, &QAction::triggered, this,
                [this, entry] { Guarded([this, entry] { UseDataFolder(entry); }); });
    }
    // With no folders a disabled line is put in, so that the arrow still opens a menu.
    if (settings_.recentFolders.empty())
        recent->addAction(QStringLiteral("No recent folders"))->setEnabled(false);
}

void MainWindow::ChooseDataFolder() {
    if (const std::optional<QString> folder = folderDialog.Execute(this))
        UseDataFolder(FromDisplay(*folder));
}

// As a folder picked during a load: remembered at once, the one left behind offered again.
void MainWindow::UseDataFolder(const std::string& folder) {
    // LoadData works with the same settings_ and givenFolder_, and events are processed meanwhile,
    // so the folder is not changed under a load from here.
    if (loading_)
        return;
    ChangeDataFolder(settings_, *this, folder, givenFolder_);
    // Comes after the change, as it finds the folder again from settings_ and givenFolder_.
    DescribeData();
}

void MainWindow::ShowAbout() {
    // qVersion tells the Qt the program runs with, which can differ from the one it was built
    // with.
    CurrentPrompts().ShowAbout(this, QString::fromLatin1(kAboutTitle),
                               ToDisplay(AboutProgramText(qVersion())));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A load under way stops at its next row and shows nothing more.
    closed_ = true;
    event->accept();
    // Ends the program even if other windows are still open, instead of waiting for the last one
    // to close.
    QCoreApplication::quit();
}

void MainWindow::LoadChosenMatrix() {
    // Events are processed while rows are read; a second load must not start inside the first.
    if (loading_)
        return;
    // Set before anything below can process events, and held until the folder has been described
    // again.
    loading_ = true;
    // Has to be read before the button is disabled, because disabling moves the focus on.
    const bool hadFocus = focusWidget() == continueButton;
    continueButton->setEnabled(false);
    dataFolderButton->setEnabled(false);
    // Disabling passed the focus on to "Exit"; unless the user moved it meanwhile, it comes
    // back, so a key pressed after the load (or after "Back") is not taken for "Exit".
    QWidget* const passedTo = focusWidget();
    // The window hands itself over, so that the load can ask, show progress and check for a close
    // through it. The call returns only when the load is over.
    Guarded([this] { LoadData(settings_, *this, givenFolder_); });
    // A folder picked during the load is the one described from now on.
    DescribeData();
    // Cleared before the buttons are enabled, so that no press meets a flag still set and is
    // ignored.
    loading_ = false;
    continueButton->setEnabled(true);
    dataFolderButton->setEnabled(true);
    if (hadFocus && focusWidget() == passedTo)
        continueButton->setFocus();
}

void MainWindow::HighlightLink(QLabel* link) {
    SetTextColour(link, kRed);
}

void MainWindow::RestoreLinkColour(QLabel* link, const QColor& colour) {
    SetTextColour(link, colour);
}

// Text comes in as std::string and is converted here, so callers such as the load need not know
// Qt's strings; ShowError, ShowWarning and ShowProgress do the same.
bool MainWindow::AskYesNo(const std::string& text) {
    return CurrentPrompts().AskYesNo(this, ToDisplay(text));
}

std::optional<std::string> MainWindow::ChooseFolder() {
    // Shares folderDialog with ChooseDataFolder, so both ask under the same title. Nothing in
    // settings_ changes here; the caller gets the folder, or nullopt if none came back.
    if (const std::optional<QString> folder = folderDialog.Execute(this))
        return FromDisplay(*folder);
    return std::nullopt;
}

void MainWindow::ShowError(const std::string& text) {
    CurrentPrompts().ShowError(this, ToDisplay(text));
}

void MainWindow::ShowWarning(const std::string& text) {
    CurrentPrompts().ShowWarning(this, ToDisplay(text));
}

void MainWindow::SetBusy(bool busy) {
    // Calls are not counted: one false ends the wait cursor however many times true was given.
    // unsetCursor goes back to the inherited cursor rather than setting a fixed one.
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::ShowProgress(const std::string& caption, std::int32_t maximum) {
    loadCaption->setText(ToDisplay(caption));
    // No layout manages this label, so it has to be sized to each caption by hand.
    loadCaption->adjustSize();
    loadCaption->show();
    loadProgress->setMinimum(0);
    // The range is set before the value, so that 0 lies inside it. With a maximum of 0 Qt shows a
    // busy bar with no measure of progress.
    loadProgress->setMaximum(maximum);
    loadProgress->setValue(0);
    loadProgress->show();
}

void MainWindow::SetProgress(std::int32_t value) {
    // QProgressBar ignores a value outside the range, so ShowProgress must have set the right
    // maximum first.
    loadProgress->setValue(value);
}

void MainWindow::HideProgress() {
    loadProgress->hide();
    loadCaption->hide();
}

void MainWindow::ProcessEvents() {
    // Runs waiting clicks and repaints in the middle of a load. This is how closeEvent can set
    // closed_ meanwhile, and why LoadChosenMatrix and UseDataFolder check loading_.
    QCoreApplication::processEvents();
}

bool MainWindow::Abandoned() {
    // True from closeEvent until the window is next shown; a load has to ask after processing
    // events to notice the close.
    return closed_;
}

MatrixKind MainWindow::CheckedMatrixKind() {
    if (minimumChoice->isChecked())
        return MatrixKind::Minimum;
    if (meanChoice->isChecked())
        return MatrixKind::Mean;
    // Needs no test: the buttons are exclusive and one is checked from the start, so maximum is
    // what remains.
    return MatrixKind::Maximum;
}

void MainWindow::HandOver(DataFolder loaded) {
    // Hiding is not closing: closeEvent does not run, so closed_ stays false and the program is
    // not told to quit.
    hide();
    // The data is moved on, not copied, and the receiver becomes its owner; with no receiver set
    // it is dropped when this returns.
    if (handOver_)
        handOver_(std::move(loaded));
}

} // namespace tessaly
