#pragma once

// The main window: the introduction, the choice of matrix, "Continue" (the load), "Exit",
// three links, and below them the data folder it will read with "Data folder..." to choose
// another one (or a recent one). Closing it ends the program.

#include "app/interactive_load.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tessaly {
class LinkLabel;
class Settings;

// The folder chooser of the load, answered through the prompts.
struct FolderDialog {
    QString title = QStringLiteral("Select Directory");
    std::optional<QString> Execute(QWidget* parent) const;
};

class MainWindow : public QWidget, private LoadView {
    Q_OBJECT
public:
    explicit MainWindow(Settings& settings, QWidget* parent = nullptr);

    // Receives the loaded data once the main window has hidden itself.
    void SetHandOver(std::function<void(DataFolder)> handOver) { handOver_ = std::move(handOver); }
    // A data folder named on the command line: read first, until the user picks another one.
    void SetGivenFolder(std::string folder) { givenFolder_ = std::move(folder); }

    QLabel* titleLabel = nullptr;
    QFrame* introductionPanel = nullptr;
    QLabel* introductionText = nullptr;
    LinkLabel* nciLink = nullptr; // the page about.txt links to; hidden when it names none
    QGroupBox* matrixGroup = nullptr;
    QRadioButton* minimumChoice = nullptr;
    QRadioButton* meanChoice = nullptr;
    QRadioButton* maximumChoice = nullptr;
    QFrame* instructionsPanel = nullptr;
    QLabel* instructionsText = nullptr;
    QLabel* loadCaption = nullptr;
    QProgressBar* loadProgress = nullptr;
    QPushButton* exitButton = nullptr;
    QPushButton* continueButton = nullptr;
    QFrame* linksPanel = nullptr;
    LinkLabel* makerCredit = nullptr;
    LinkLabel* makerHomeLink = nullptr;
    LinkLabel* descriptorSoftwareLink = nullptr;
    QLabel* leftPicture = nullptr;
    QLabel* rightPicture = nullptr;
    QLabel* dataFolderLabel = nullptr;       // the folder "Continue" will read
    QToolButton* dataFolderButton = nullptr; // "Data folder...", its menu the recent folders
    FolderDialog folderDialog;

    // What "Continue" does: loads the checked matrix and hands over to the correlation window.
    void LoadChosenMatrix();
    // True while "Continue" is reading the data.
    bool Loading() const { return loading_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildIntroduction();
    void BuildMatrixChoice();
    void BuildLoadRow();
    void BuildLinksPanel();
    void BuildDataFolderRow();
    void WireControls();
    void ConnectLinks();
    // The introduction, the credit line and the link for the folder "Continue" will read.
    void DescribeData();
    void ShowDataFolder(const std::string& folder);
    void ShowMissingMatrices(const std::string& folder);
    void ChooseDataFolder();
    void UseDataFolder(const std::string& folder);
    void ShowAbout();
    void HighlightLink(QLabel* link);
    void RestoreLinkColour(QLabel* link, const QColor& colour);

    // What the load asks of the window.
    bool AskYesNo(const std::string& text) override;
    std::optional<std::string> ChooseFolder() override;
    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ShowProgress(const std::string& caption, std::int32_t maximum) override;
    void SetProgress(std::int32_t value) override;
    void HideProgress() override;
    void ProcessEvents() override;
    bool Abandoned() override;
    MatrixKind CheckedMatrixKind() override;
    void HandOver(DataFolder loaded) override;

    Settings& settings_;
    std::function<void(DataFolder)> handOver_;
    std::string givenFolder_;
    std::string linkAddress_; // the nciLink's page; empty when it is hidden
    bool loading_ = false;
    bool closed_ = false;
    bool placed_ = false;
};

} // namespace tessaly
