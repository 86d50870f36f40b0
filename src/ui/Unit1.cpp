#include "ui/Unit1.h"

TMain::TMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Tessaly");
}
