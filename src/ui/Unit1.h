#pragma once

#include "data/dataset_loader.h"

#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TLinkLabel;

// The folder chooser of the load, answered through the prompts.
struct TSelectDirectoryDialog {
    QString Title = QStringLiteral("Select Directory");
    std::optional<QString> Execute(QWidget* parent) const;
};

// The main window: the introduction, the choice of matrix, "Continue" (the load) and "Exit",
// and three links. Closing it ends the program.
class TMain : public QWidget, private LoadView {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);

    QPushButton* CmdExit;
    QPushButton* But_GO;
    QGroupBox* GroupBox1;
    QLabel* Image1;
    QLabel* Image3;
    TLinkLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TLinkLabel* Label4;
    TLinkLabel* Label5;
    TLinkLabel* Label6;
    QLabel* Label7;
    QLabel* lbLoad;
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QProgressBar* pbLoad;
    QRadioButton* Radio_MinCor;
    QRadioButton* Radio_MeanCor;
    QRadioButton* Radio_MaxCor;
    TSelectDirectoryDialog sdDati;

    void But_GOClick();
    void CmdExitClick();
    void FormCreate();
    void Label1Click();
    void Label1MouseEnter(QLabel* sender);
    void Label1MouseLeave(QLabel* sender);
    void Label4Click();
    void Label4MouseLeave();
    void Label6Click();

    // True while "Continue" is reading the data.
    bool Loading() const { return loading_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();

    // What the load asks of the window.
    bool AskYesNo(const std::string& text) override;
    std::optional<std::string> ChooseFolder() override;
    void ShowError(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ShowProgress(const std::string& caption, std::int32_t maximum) override;
    void StepProgress() override;
    void HideProgress() override;
    void ProcessEvents() override;
    bool Abandoned() override;
    std::int32_t CheckedMatrixKind() override;
    void HandOver() override;

    bool loading_ = false;
    bool closed_ = false;
    bool placed_ = false;
};
