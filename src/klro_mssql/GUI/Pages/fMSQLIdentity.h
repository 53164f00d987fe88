#pragma once
// TfrmMSQLIdentity: the modal "Identity Properties" dialog of the SQL Server column page: the
// seed and the increment of a column's IDENTITY (32-bit integers) and "Not for replication".
// EditIdentityProps shows the column's values; OK writes them back and makes the column an
// identity column; Cancel leaves the column as it was. Main thread only.

#include "fIBSForm.h"

class IKLR_MSColumn;
class QCheckBox;
class QPushButton;
class TInt64Edit;

class TfrmMSQLIdentity : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmMSQLIdentity(QWidget* parent = nullptr);

    // True when the user confirmed the dialog (the column then has the values shown)
    static bool EditIdentityProps(IKLR_MSColumn* column, QWidget* parent = nullptr);

    TInt64Edit* edSeed;
    TInt64Edit* edInc;
    QCheckBox* cbNotForReplication;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
