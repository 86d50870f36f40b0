#include "ui/ViewDesc.h"

TfrmViewDesc::TfrmViewDesc(QWidget* parent) : QWidget(parent) {}
