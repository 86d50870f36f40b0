#pragma once

class TMain;
class TfrmCorrelation;
class TfrmViewDesc;

// The three windows, created once at start-up and owned by the application.
extern TMain* Main;
extern TfrmCorrelation* frmCorrelation;
extern TfrmViewDesc* frmViewDesc;
