#pragma once

#include <QWidget>

// The main window (placeholder until the window is laid out).
class TMain : public QWidget {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);
};
