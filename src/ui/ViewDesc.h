#pragma once

#include <QWidget>

// The descriptor detail window (placeholder until the window is laid out).
class TfrmViewDesc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmViewDesc(QWidget* parent = nullptr);
};
