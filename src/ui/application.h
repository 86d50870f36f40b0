#pragma once

#include <QApplication>

// The application object. Event handlers report their own failures (Guarded); a failure that
// still escapes one is caught here and reported the same way instead of unwinding through Qt.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
