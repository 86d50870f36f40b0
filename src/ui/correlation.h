#pragma once

#include <QWidget>

// The correlation window (placeholder until the window is laid out).
class TfrmCorrelation : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCorrelation(QWidget* parent = nullptr);
};
