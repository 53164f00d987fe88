// The dependency tree frame the object editors and the navigator embed: for one object, on the
// left the objects that depend on it and on the right the objects it depends on, each grouped
// by object kind, every dependency with its child items (the columns involved, say) below it.
// A double click on a dependency opens the editor of its object through the editors' creator
// slots, owned by the main window's active navigator.
//
// The frame holds its schema and its object without owning either. Schema objects are not
// counted, so it listens to its object: on the object's oeDelete or oeBeforeDestroy both trees
// are emptied and the object is forgotten (the nodes point into the object's dependency lists).
// Callers: Create, set the parent, SetObject, (HideDependsOnPane), RefreshDependencies; again
// SetObject and RefreshDependencies when the object changes. Main thread only.
#pragma once

#include "fIBSFrame.h"
#include "uKLR_DBInterfaces.h"

class QLabel;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmDependencies : public TfrmIBSFrame, public TNonCountedObject, public virtual IKLR_ObjectListener {
    Q_OBJECT
public:
    explicit TfrmDependencies(QWidget* owner = nullptr, IKLR_Schema* schema = nullptr);
    ~TfrmDependencies() override;

    // A frame for the schema, its trees styled from the navigator's settings
    static TfrmDependencies* Create(QWidget* owner, IKLR_Schema* schema);

    // Empties both trees and remembers the object (nil: none); fills nothing
    void SetObject(IKLR_Dependable* object);
    IKLR_Dependable* Object() const { return m_object; }
    // Both trees again (the right one only while it is shown)
    void RefreshDependencies();
    // Only the tree of dependents from now on
    void HideDependsOnPane();
    IKLR_Schema* GetSchema() const { return m_schema; }

    // Opens the editor of a node's dependency; false when it opens nothing
    bool OpenNode(QTreeWidgetItem* node);
    static IKLR_Dependency* NodeDependency(QTreeWidgetItem* node);

    // IKLR_ObjectListener
    void ObjectEvent(IKLR_ObjectEvent* event) override;

    QLabel* lblDependents = nullptr;
    QLabel* lblDependsOn = nullptr;
    QTreeWidget* tvDependents = nullptr;
    QTreeWidget* tvDependsOn = nullptr;
    QWidget* pnlDependsOn = nullptr;
    QSplitter* splDependencies = nullptr;

private:
    struct TGroup {
        TKLR_ObjectType Type;
        QString Caption;
    };
    void Clear();
    void Forget();
    void Fill(QTreeWidget* tree, TKLR_InterfaceList* list, const std::vector<TGroup>& groups, bool childData,
              const std::vector<TKLR_ObjectType>& shown);
    IKLR_Schema* m_schema;
    IKLR_Dependable* m_object = nullptr;
    IKLR_BaseInterface* m_listened = nullptr;
};
