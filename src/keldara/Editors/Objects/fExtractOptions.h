// "Extract DDL Options...": what to extract of one schema object, with its indices, constraints
// and triggers when it is a table (triggers of a view on servers with triggers on views). The
// boxes are enabled by the object's kind and the schema's options (TExtractOptionsRules, which
// needs no window); the dialog fills the extraction work lists and the option set after an OK.
// The states of the listed boxes are remembered between uses; "Always show this dialog" is
// written back to "NavExtractDDLShowOptions" only when the dialog ends with OK. Main thread only.
#pragma once

#include "fIBSForm.h"
#include "uExtractMetadata.h"
#include "uKLR_DBTypes.h"

class IKLR_SchemaObject;
class IKLR_Schema;
class IKLR_Table;
class QCheckBox;
class QPushButton;

// Which boxes an object allows
struct TExtractOptionsRules {
    bool SchemaName = false;         // "Include Schema name"
    bool SchemaNameChecked = false;  // checked from "OraIncludeSchemaNameInDDL" on Oracle
    bool Grants = false;
    bool Indices = false;
    bool Constraints = false;
    bool Triggers = false;
    bool All = false;
    static TExtractOptionsRules For(IKLR_SchemaObject* object);
};

class TfrmExtractOptions : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmExtractOptions(QWidget* owner, IKLR_SchemaObject* object);

    // Through the prompter; on OK "Always show this dialog" goes to its setting
    int Execute();
    // After an OK: the object and the chosen sub-objects into the lists, the options set
    void AddObjectToExtract(TMetadataSelection& lists, TMetadataExtractOptions& options, IKLR_SchemaObject* object);
    TMetadataExtractOptions GetExtractOptions(TMetadataSelection& lists, IKLR_SchemaObject* object);
    // What the dialog's close with this result does with the setting
    void FormClose(int modalResult);

    QCheckBox* cbIncludeDrop;
    QCheckBox* cbComment;
    QCheckBox* cbIncludeSchemaName;
    QCheckBox* cbAllSubObjects;
    QCheckBox* cbIncludeIndices;
    QCheckBox* cbIncludeConstraints;
    QCheckBox* cbIncludeTriggers;
    QCheckBox* cbIncludeGrants;
    QCheckBox* cbAlwaysShowDialog;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The boxes' click handlers
    void cbAllSubObjectsClick();
    void SubObjectClick();

protected:
    void FormCreate() override;

private:
    IKLR_SchemaObject* m_object;
};
