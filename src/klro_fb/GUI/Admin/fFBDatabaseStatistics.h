// The Firebird module's statistics window (TfrmFBDatabaseStatistics): the family's window
// (fIBDatabaseStatistics.h) whose parser reads fill bands strictly: a band that is no integer
// ends the analysis with the conversion error, and the grids keep nothing of that text.
#pragma once

#include "fIBDatabaseStatistics.h"

namespace klrfb {
class TDatabaseRegistration;
}

class TfrmFBDatabaseStatistics : public TfrmIBDatabaseStatistics {
    Q_OBJECT
public:
    TfrmFBDatabaseStatistics(QWidget* owner, klrfb::TDatabaseRegistration* database);
};
