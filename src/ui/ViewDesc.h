#pragma once

#include <QWidget>

struct TDescReport;
class TClickLabel;
class TShape;

// The descriptor detail window: a small tool window showing one report as a framed card.
// Closing it, by a click on a line or by its close box, only hides it.
class TfrmViewDesc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmViewDesc(QWidget* parent = nullptr);

    // Bottom to top.
    TShape* Shape1;
    TClickLabel* Label2; // entropy line
    TClickLabel* Label1; // name line
    TClickLabel* Label3; // correlation line

    void FormCreate();
    void Label1Click();

    // Sets the caption and the three lines.
    void ShowReport(const TDescReport& report);
    // Shows the window without making it modal, restored and in front.
    void Present();
};
