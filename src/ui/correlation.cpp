#include "ui/correlation.h"

TfrmCorrelation::TfrmCorrelation(QWidget* parent) : QWidget(parent) {}
