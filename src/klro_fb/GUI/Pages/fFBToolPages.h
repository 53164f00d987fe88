// The Firebird module's tool pages, the family's pages under the module's names: the data pump
// options page (GUI factory 400/100: the target's triggers and user-defined indices switched off
// while pumping) and the select, update, insert, delete and insert-or-update procedure generator
// (400/110) over the Firebird objects.
#pragma once

#include "fIBCreateSUIDProcsFrame.h"
#include "fIBDataPumpOptionsFrame.h"

class TfrmFBDataPumpOptionsFrame : public TfrmIBDataPumpOptionsFrame {
    Q_OBJECT
public:
    TfrmFBDataPumpOptionsFrame(QWidget* owner, IKLR_Schema* schema);
};

class TfrmFBCreateSUIDProcsFrame : public TfrmIBCreateSUIDProcsFrame {
    Q_OBJECT
public:
    TfrmFBCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema);
};
