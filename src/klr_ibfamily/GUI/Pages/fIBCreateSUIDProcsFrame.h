// The InterBase texts of the generator of a table's select, update, insert, delete and
// insert-or-update procedures, the insert procedure's generator option (a generator fills the
// key when it is empty and its value may be returned as "O$" + key name), and the script that
// creates a new generator before the procedures. Every name is written delimited where the
// dialect needs it. Shared by the family's modules: the Firebird module's page
// (TfrmFBCreateSUIDProcsFrame) is this page under its own name.
#pragma once

#include "fIBSCreateSUIDFrame.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

class TfrmIBCreateSUIDProcsFrame : public TfrmIBSCreateSUIDFrame {
    Q_OBJECT
public:
    TfrmIBCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema);

    // Array columns are never offered
    bool AcceptColumnForSelect(IKLR_Column* column) override;
    bool AcceptColumnForUpdate(IKLR_Column* column) override;
    bool AcceptColumnForInsert(IKLR_Column* column) override;
    bool AcceptColumnForInsertUpdate(IKLR_Column* column) override;
    TDDLList* GetScript() override;
    QString GetSelectSQL() override;
    QString GetUpdateSQL() override;
    QString GetInsertSQL() override;
    QString GetDeleteSQL() override;
    QString GetInsertUpdateSQL() override;
    void SetRelation(IKLR_Relation* relation) override;
    void SyncSchema() override;

    void rbDontUseGeneratorClick();
    void cbInsertProcClick();

    // The generator is used: "Use generator" checked, the options enabled and a key present
    bool GeneratorUsed();
    // A generator of the typed name is missing from the schema and will be created
    bool GeneratorToCreate();

    QRadioButton* rbDontUseGenerator;
    QRadioButton* rbUseGenerator;
    QComboBox* cbGenerator;
    QCheckBox* cbDoOutputGeneratorValue;

private:
    QString Name(const QString& text);
    void UpdateGeneratorControls();
};
