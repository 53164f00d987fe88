// The Firebird module's query plan page (GUI factory 100/1): the family's plan view over the
// Firebird PLAN parser (klrfb::TPlanParser), which reads a combined table read such as
// "T ORDER IX1 INDEX (IX2, IX3)" as an ORDER read holding a nested INDEX read.
#pragma once

#include "fIBPlanalyzerFrame.h"

class TfrmFBPlanalyzerFrame : public TfrmIBPlanalyzerFrame {
    Q_OBJECT
public:
    TfrmFBPlanalyzerFrame(QWidget* owner, IKLR_Schema* schema);
};
