// The real dialogs behind the prompts seam.
#include "ui/prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

namespace tessaly {

namespace {

// The texts name files and fields as they are, so they are never read as markup.
class DialogPrompts : public Prompts {
    // Blocks until the user closes the box.
    static void showMessage(QMessageBox::Icon icon, QWidget* parent, const QString& text) {
        QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.setAccessibleName(QApplication::applicationName() + (icon == QMessageBox::Critical
                                                                     ? QStringLiteral(" error")
                                                                     : QStringLiteral(" warning")));
        box.setAccessibleDescription(text);
        box.exec();
    }

    // The folder of the last file chosen in this run, where the next chooser starts; the
    // user's documents before (the working folder is seldom where files belong).
    QString lastFolder_;

    // An absolute suggestion decides the folder: "/data/out/pair.png" starts in "/data/out". A
    // bare file name or an empty suggestion falls through to the remembered folder, then to the
    // documents.
    QString startFolder(const QString& suggested) const {
        if (QFileInfo(suggested).isAbsolute())
            return QFileInfo(suggested).absolutePath();
        if (!lastFolder_.isEmpty())
            return lastFolder_;
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }

    // Runs a prepared open or save dialog. The folder is remembered only after a file was
    // accepted, so cancelling leaves the next starting place as it was.
    std::optional<QString> chosen(QFileDialog& dialog) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString file = dialog.selectedFiles().constFirst();
        lastFolder_ = QFileInfo(file).absolutePath();
        return Given(file);
    }

    // A chooser answers an empty path when cancelled.
    static std::optional<QString> Given(const QString& path) {
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

public:
    bool AskYesNo(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        box.setAccessibleName(QApplication::applicationName() + QStringLiteral(" question"));
        box.setAccessibleDescription(text);
        // Enter answers Yes, while Escape or closing the box answers No.
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    // Neither starts from lastFolder_ nor changes it; only the file choosers share that folder.
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) override {
        return Given(QFileDialog::getExistingDirectory(parent, title));
    }

    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& title,
                                          const QString& suggested,
                                          const QString& filter) override {
        QFileDialog dialog(parent, title, startFolder(suggested), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets the chosen filter's.
        dialog.setDefaultSuffix(FilterExtension(dialog.selectedNameFilter()));
        // The default suffix is fixed when set, so it has to follow each change of filter:
        // switching from "PNG image (*.png)" to "SVG drawing (*.svg)" turns a typed "pair" into
        // "pair.svg". The lambda may hold the dialog by reference because the connection ends with
        // it.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterExtension(chosen)); });
        // Only the name is filled in here, since startFolder has already dealt with the
        // suggestion's folder.
        if (!suggested.isEmpty())
            dialog.selectFile(QFileInfo(suggested).fileName());
        return chosen(dialog);
    }

    std::optional<QString> ChooseOpenFile(QWidget* parent, const QString& title,
                                          const QString& filter) override {
        QFileDialog dialog(parent, title, startFolder({}), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosen(dialog);
    }

    // The dialog lives on the stack and owns its layout and fields, so the values are read before
    // it goes out of scope.
    std::optional<QSize> AskPictureSize(QWidget* parent, const QString& title,
                                        const QSize& suggested) override {
        QDialog dialog(parent);
        dialog.setWindowTitle(title);
        auto* form = new QFormLayout(&dialog);
        const auto side = [&dialog](int value) {
            auto* box = new QSpinBox(&dialog);
            // The range must be set before the value: a spin box starts with 0 to 99 and would cut
            // a suggested 800 down to 99. A suggestion outside the range is clamped, so 10 becomes
            // 16.
            box->setRange(16, 20000);
            box->setSuffix(QStringLiteral(" px"));
            box->setValue(value);
            return box;
        };
        QSpinBox* width = side(suggested.width());
        QSpinBox* height = side(suggested.height());
        form->addRow(QStringLiteral("&Width:"), width);
        form->addRow(QStringLiteral("&Height:"), height);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        form->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return QSize(width->value(), height->value());
    }

    void ShowError(QWidget* parent, const QString& text) override {
        showMessage(QMessageBox::Critical, parent, text);
    }

    void ShowWarning(QWidget* parent, const QString& text) override {
        showMessage(QMessageBox::Warning, parent, text);
    }

    void ShowAbout(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        // Replaces the standard information icon with the application's own.
        box.setIconPixmap(QApplication::windowIcon().pixmap(48, 48));
        box.exec();
    }

    // Has no parent window, so it does not depend on one being open.
    bool AskGoOnAfterFailure(const QString& message) override {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                        QMessageBox::NoButton, nullptr);
        box.setTextFormat(Qt::PlainText);
        QPushButton* goOn = box.addButton(QObject::tr("Go on"), QMessageBox::AcceptRole);
        box.addButton(QObject::tr("End the program"), QMessageBox::DestructiveRole);
        box.setDefaultButton(goOn);
        // Escape or closing the box counts as "Go on", as does Enter, so false comes back only
        // when the user presses "End the program".
        box.setEscapeButton(static_cast<QAbstractButton*>(goOn));
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton*>(goOn);
    }
};

DialogPrompts gDialogs;
// The prompts in use; starts with the real dialogs and is never null, as SetPrompts keeps it so.
Prompts* gPrompts = &gDialogs;

} // namespace

// Takes the first pattern of the form "(*.ext": "PNG image (*.png);;SVG drawing (*.svg)" gives
// "png". A filter such as "All files (*)" has no match and gives an empty string, which sets no
// default suffix.
QString FilterExtension(const QString& filter) {
    static const QRegularExpression kFirstPattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = kFirstPattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

Prompts& CurrentPrompts() {
    return *gPrompts;
}

// Null brings back the real dialogs. The pointer is stored without taking ownership, so the object
// must outlive its use here or be replaced first.
void SetPrompts(Prompts* p) {
    gPrompts = p ? p : &gDialogs;
}

} // namespace tessaly
