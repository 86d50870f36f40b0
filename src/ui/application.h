#pragma once

// The application object.

#include <QApplication>

namespace tessaly {

// The application object. Event handlers report their own failures (Guarded); a failure that
// still escapes one is caught here and reported the same way instead of unwinding through Qt.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tessaly
