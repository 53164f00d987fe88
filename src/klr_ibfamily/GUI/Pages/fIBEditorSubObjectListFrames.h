#pragma once
// The list pages of the table editor's indices, triggers and constraints tabs of the family
// modules: TIBSubObjectListPage over one kind of list, and the InterBase pages
// TfrmIBEditorIndexListFrame, TfrmIBEditorTriggerListFrame and TfrmIBEditorConstraintListFrame
// (the Firebird module names its own over the same kinds). Each shows the items of a list
// that the editor window owns (its working copies), one tree row per item, bold when the item is
// new or changed and struck out when it is marked for deletion. Dropping a new item asks the
// cancel-creation question and destroys that very item in the window's list at once (another
// item of the same name, such as a stored trigger marked for dropping, stays); dropping an item
// on the server asks the drop question and only marks it, until the window saves and calls
// DeleteItem. The question texts come from the language file ("text.editor.cancelcreation",
// "text.editor.dropobject", "text.objecttype.Index", "text.objecttype.trigger",
// "text.objecttype.constraint"), the questions go through the suppressible dialogs
// ("editor.index.drop", "editor.trigger.cancelnew" and so on).
//
// The pages differ only in a row of TIBSubObjectListKind: their columns, texts and
// identifiers. Nothing is owned: the tree rows point at the window's items. Main thread only.

#include <functional>
#include <vector>

#include "fIBSSubObjectListFrame.h"

class QTreeWidget;
class QTreeWidgetItem;

struct TIBSubObjectListColumn {
    const char* Heading;
    int Width;  // 0: as wide as the rest allows
    bool Centred;
    std::function<QString(IKLR_BaseInterface*)> Text;
};

struct TIBSubObjectListKind {
    const char* TreeName;         // "vtIndices"
    const char* ObjectTypeKey;    // "text.objecttype.Index"
    const char* CancelNewDialog;  // "editor.index.cancelnew"
    const char* DropDialog;       // "editor.index.drop"
    std::vector<TIBSubObjectListColumn> Columns;
};

// The three kinds. The trigger list's type text names the first timing and then the first
// operation or, with `allOperations`, every operation joined by "/" ("Before Insert/Update")
const TIBSubObjectListKind& IBFIndexListKind();
const TIBSubObjectListKind& IBFTriggerListKind(bool allOperations);
const TIBSubObjectListKind& IBFConstraintListKind();

class TIBSubObjectListPage : public TfrmIBSSubObjectListFrame {
    Q_OBJECT
public:
    TIBSubObjectListPage(QWidget* owner, const TIBSubObjectListKind& kind);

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

private:
    QTreeWidgetItem* AddRow(IKLR_BaseInterface* item);
    void ShowRow(QTreeWidgetItem* row);
    QString LanguageText(const char* key, const QString& fallback) const;

    const TIBSubObjectListKind& m_kind;
    QTreeWidget* m_tree;
};

class TfrmIBEditorIndexListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmIBEditorIndexListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtIndices() const { return Tree(); }
};

// One row per trigger: name, "Y" when active, position, and the timing and operation, e.g.
// "Before Insert" (the first timing and the first operation the trigger has)
class TfrmIBEditorTriggerListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmIBEditorTriggerListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtTriggers() const { return Tree(); }
};

class TfrmIBEditorConstraintListFrame : public TIBSubObjectListPage {
    Q_OBJECT
public:
    explicit TfrmIBEditorConstraintListFrame(QWidget* owner = nullptr);
    QTreeWidget* vtConstraints() const { return Tree(); }
};
