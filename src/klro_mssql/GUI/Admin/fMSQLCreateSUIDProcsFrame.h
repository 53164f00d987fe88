// The SQL Server texts of the generator of a table's select, update, insert, delete and
// insert-or-update procedures, in Transact-SQL. A column's parameter is "@" and the column's
// plain name with every character a parameter name cannot hold made "_"; a name another
// column's parameter or "@NewID" has already takes the next free number ("@NewID2"). The insert
// procedure may leave the IDENTITY column out and return the new value through "@NewID"
// (SCOPE_IDENTITY() from SQL Server 2000 on, @@IDENTITY before).
#pragma once

#include <QtCore/QHash>

#include "fIBSCreateSUIDFrame.h"

namespace klrms {

class TfrmMSQLCreateSUIDProcsFrame : public TfrmIBSCreateSUIDFrame {
    Q_OBJECT
public:
    TfrmMSQLCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema);

    TDDLList* GetScript() override;
    QString GetSelectSQL() override;
    QString GetUpdateSQL() override;
    QString GetInsertSQL() override;
    QString GetDeleteSQL() override;
    QString GetInsertUpdateSQL() override;
    void SetRelation(IKLR_Relation* relation) override;

    // The IDENTITY rows of the insert grid follow "Ignore IDENTITY column"; both IDENTITY
    // options are usable while the INSERT procedure is chosen
    void cbInsertProcClick() { IdentityOptionsClicked(); }

    // The parameter of a column of the table (see above)
    QString ParameterOf(const QString& columnName) const;

    QCheckBox* cbInsertProcNoIdentityInsert;
    QCheckBox* cbInsertProcReturnIdentity;

private:
    QString Table() const;
    // The procedure name of a kind in its delimited form
    QString ProcName(int kind);

    QHash<QString, QString> m_parameters;  // by the column's name
};

}  // namespace klrms
