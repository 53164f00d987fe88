// "Duplicate Object": asks for the name of a schema object's copy, the schema it goes to (only on
// servers with several schemas) and whether the copy is edited before it is saved. "OK" is
// enabled while the trimmed new name is not blank and either differs from the object's name
// (letter case counts) or another schema is chosen. The new-name edit turns letters to upper
// case where the schema wants upper-case names and takes at most the schema's longest name for
// the object's kind. Main thread only.
#pragma once

#include "fIBSNew.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class IKLR_SchemaObject;

class TfrmDuplicateObjectNewName : public TfrmIBSNew {
    Q_OBJECT
public:
    explicit TfrmDuplicateObjectNewName(QWidget* parent = nullptr);

    // Fills the dialog for the object without running it: the schema box, the check box, the
    // object's name, the name rules and the proposed new name
    void Prepare(const QString& objectName, IKLR_SchemaObject* object, bool editBeforeSaving, const QString& schemaName);
    // OK's enabling; run on every change of the name and of the schema box
    void UpdateOK();
    // Upper case only, and at most maxLength characters (0: no limit)
    void SetNameRules(bool upperCase, int maxLength);

    QLineEdit* edObjectName = nullptr;
    QComboBox* cbNewSchema = nullptr;
    QLineEdit* edNewName = nullptr;
    QCheckBox* cbEditBeforeSaving = nullptr;

private:
    IKLR_SchemaObject* m_object = nullptr;
    QString m_objectSchemaName;
};

namespace fDuplicateObjectNewName {
// The new name after OK, else empty; whichever way the dialog closes, editBeforeSaving and
// schemaName take the check box and the schema box
QString GetNewObjectName(const QString& objectName, IKLR_SchemaObject* object, bool& editBeforeSaving, QString& schemaName);
// The proposed name of a copy: a trigger's by the new-trigger template for its relation, other
// kinds by their name template; empty when the proposal fails
QString ProposedName(IKLR_SchemaObject* object);
}  // namespace fDuplicateObjectNewName
