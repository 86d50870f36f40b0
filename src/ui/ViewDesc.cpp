/*
 * Shows a descriptor report as a small card that one window object reuses for report after report.
 * The constructor lays a framed shape under three clickable lines holding placeholder texts.
 * ShowReport replaces the caption and the lines without showing anything, and Present then brings
 * the window up, so a caller normally fills it first. A click on a line closes the card.
 */
#include "ui/ViewDesc.h"

#include "analysis/detail_report.h"
#include "ui/art.h"
#include "ui/clicklabel.h"
#include "ui/displaytext.h"
#include "ui/failurehandler.h"
#include "ui/shape.h"

namespace {

QFont ArialFont(bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

TfrmViewDesc::TfrmViewDesc(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(313, 114);
    setWindowTitle(QStringLiteral("frmViewDesc"));
    setWindowIcon(AppIcon());
    move(537, 268);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 64));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFont(ArialFont(false));

    Shape1 = new TShape(QColor(235, 235, 235), QColor(0, 0, 128), 4, this);
    // Created before the labels so that it lies beneath them; a later sibling is stacked on top.
    // rect() is already the final 313 by 114 here because the size was fixed above.
    Shape1->setGeometry(rect());

    const QColor navy(0, 0, 128);
    auto makeLine = [&](const char* placeholder, const QRect& geometry) {
        auto* label = new TClickLabel(QString::fromLatin1(placeholder), this);
        label->setGeometry(geometry);
        label->setFont(ArialFont(true));
        // Report texts are shown literally, so a "<" in a descriptor's name is not taken for
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, navy);
        label->setPalette(labelPalette);
        connect(label, &TClickLabel::Click, this, [this] { Guarded([this] { Label1Click(); }); });
        return label;
    };
    Label2 = makeLine("Label2", {6, 64, 300, 24});
    Label1 = makeLine("Label1", {6, 8, 300, 48});
    Label1->setWordWrap(true);
    Label3 = makeLine("Label3", {6, 88, 295, 16});
    FormCreate();
}

void TfrmViewDesc::FormCreate() {}

void TfrmViewDesc::Label1Click() {
    close();
}

void TfrmViewDesc::ShowReport(const TDescReport& report) {
    setWindowTitle(ToDisplay(report.Title));
    Label1->setText(ToDisplay(report.NameLine));
    Label2->setText(ToDisplay(report.EntropyLine));
    Label3->setText(ToDisplay(report.CorrelationLine));
}

void TfrmViewDesc::Present() {
    // Clears only the minimized bit and keeps the other window states. Without it, a minimized
    // card would stay minimized through show() and raise().
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
