// The MySQL texts of the generator of a table's select, update, insert, delete and
// insert-or-update procedures. Parameters of key and updated columns are named "PIN_" and the
// column's name, delimited as a whole; the insert procedure takes the columns' own names and may
// leave the auto-increment column out and return the new value through an OUT parameter.
#pragma once

#include "fIBSCreateSUIDFrame.h"

class QCheckBox;

class TfrmMySQLCreateSUIDProcsFrame : public TfrmIBSCreateSUIDFrame {
    Q_OBJECT
public:
    TfrmMySQLCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema);

    TDDLList* GetScript() override;
    QString GetSelectSQL() override;
    QString GetUpdateSQL() override;
    QString GetInsertSQL() override;
    QString GetDeleteSQL() override;
    QString GetInsertUpdateSQL() override;

    // Both insert check boxes: the auto-increment columns' rows follow "Ignore AutoInc column",
    // the two boxes are usable while the INSERT procedure is chosen
    void cbInsertProcClick() { IdentityOptionsClicked(); }

    // The name of the OUT parameter of the new id: "NewID", or the next name no column bears
    QString NewIDName() const;

    QCheckBox* cbInsertProcNoIdentityInsert;
    QCheckBox* cbInsertProcReturnIdentity;

private:
    QString Table() const;
    // The procedure name of a kind in its delimited form
    QString ProcName(int kind);
    QString Pin(const QString& columnName) const { return PrefixedName(QStringLiteral("PIN_"), columnName); }
};
