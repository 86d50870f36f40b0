// The application object and its safety net for failures that escape handlers.
#include "ui/application.h"

#include "ui/failure_handler.h"

#include <exception>

namespace tessaly {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
    return false;
}

} // namespace tessaly
