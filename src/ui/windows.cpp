/*
 * Defines the shared window pointers, which are null until assigned.
 */
#include "ui/windows.h"

TMain* Main = nullptr;
TfrmCorrelation* frmCorrelation = nullptr;
TfrmViewDesc* frmViewDesc = nullptr;
