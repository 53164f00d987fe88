#pragma once
// TSubObjectListPage: the list pages of the table editor's indices, triggers and constraints
// tabs, over one kind of list (TSubObjectListKind: the columns, the object-type text and the
// identifiers of the two questions). Each shows the items of a list that the editor window owns
// (its working copies), one tree row per item, bold when the item is new or changed and struck
// out when it is marked for deletion. Dropping a new item asks the cancel-creation question and
// destroys that very item in the window's list at once (another item of the same name, such as
// a stored trigger marked for dropping, stays); dropping an item on the server asks the drop
// question and only marks it, until the window saves and calls DeleteItem. The question texts
// come from the language file ("text.editor.cancelcreation", "text.editor.dropobject" and the
// kind's object type), the questions go through the suppressible dialogs.
//
// The modules' list pages are rows of TSubObjectListKind. Nothing is owned: the tree rows point
// at the window's items. Main thread only.

#include <functional>
#include <vector>

#include "fIBSSubObjectListFrame.h"

class QTreeWidget;
class QTreeWidgetItem;

struct TSubObjectListColumn {
    const char* Heading;
    int Width;  // 0: as wide as the rest allows
    bool Centred;
    std::function<QString(IKLR_BaseInterface*)> Text;
};

struct TSubObjectListKind {
    const char* TreeName;         // "vtIndices"
    const char* ObjectTypeKey;    // "text.objecttype.Index"
    const char* CancelNewDialog;  // "editor.index.cancelnew"
    const char* DropDialog;       // "editor.index.drop"
    std::vector<TSubObjectListColumn> Columns;
};

// Texts of the list columns the modules share
namespace SubObjectListText {
// The item's qualified name (its name when it is no schema object)
QString QualifiedName(IKLR_BaseInterface* item);
// "Y" or nothing
QString Yes(bool on);
// "Check", "Unique", "Primary Key" or "Foreign Key"; empty for any other type
QString ConstraintType(IKLR_BaseInterface* item);
// A key's column names joined by ", "; a foreign key's referring names, " -> " and the referred
// names; "N/A" for any other constraint
QString ConstraintColumns(IKLR_BaseInterface* item);
// The first timing present ("Before ", "After ", "Instead Of "), then the first operation present
// or, with `allOperations`, every operation present joined by "/", in the order insert, update,
// delete or, with `deleteBeforeUpdate`, insert, delete, update
QString TriggerType(IKLR_BaseInterface* item, bool allOperations, bool deleteBeforeUpdate);
}  // namespace SubObjectListText

class TSubObjectListPage : public TfrmIBSSubObjectListFrame {
    Q_OBJECT
public:
    TSubObjectListPage(QWidget* owner, const TSubObjectListKind& kind);

    void ClearGUI() override;
    void ObjectsToGUI() override;
    void NewItem(IKLR_BaseInterface* object) override;
    void DropSelectedItem() override;
    void PromptRenameSelectedItem() override;
    void DeleteItem(IKLR_BaseInterface* object) override;

    // The focused row's item, or nullptr
    IKLR_BaseInterface* FocusedItem() const;
    void FocusItem(IKLR_BaseInterface* item);
    // Texts and fonts of every row from their items again
    void RefreshRows();
    QTreeWidget* Tree() const { return m_tree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* AddRow(IKLR_BaseInterface* item);
    void ShowRow(QTreeWidgetItem* row);
    QString LanguageText(const char* key, const QString& fallback) const;

    const TSubObjectListKind& m_kind;
    QTreeWidget* m_tree;
};
