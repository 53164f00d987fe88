// The Describe Companion: a pane that describes one object of a connected database while the
// user writes SQL. The user picks a session (or one schema of a session), an object type
// (tables, and views, stored procedures and stored functions where the schema has them) and an
// object; the pane lists a relation's columns (name, type, "N" for NOT NULL else "Y", default)
// or a routine's parameters ("/" in the NULL column), shows and saves column descriptions, and
// lets the user drag rows into an editor (source -125), open the object's editor or browse its
// data.
//
// Lifetime: the pane outlives the navigators and the schemas it shows. Its own object list and
// its rows only refer to objects the schemas' lists own, so it listens to the schemas (object
// events) and to the object lists (list events) and lets go of what they announce going: an
// object list's leBeforeDestroy drops every object taken from that list and the list itself (a
// list made in its place, leAfterCreate, is read again); a schema's oeDelete or oeBeforeDestroy
// drops the schema, its session's entry and everything shown. When it is destroyed it
// unregisters only from the senders still alive. Main thread only.
#pragma once

#include <vector>

#include <QtCore/QPointer>

#include "DockPanel.h"
#include "fDockableFrame.h"
#include "uKLR_DBInterfaces.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmNavigator;

class TfrmDescribeFrame : public TDockableFrame,
                          public TNonCountedObject,
                          public virtual IKLR_ObjectListener,
                          public virtual IKLR_ListListener {
    Q_OBJECT
public:
    explicit TfrmDescribeFrame(QWidget* owner = nullptr);
    ~TfrmDescribeFrame() override;

    // The program's one pane, made when there is none (owner: the main window)
    static TfrmDescribeFrame* DescribeFrame();
    static TfrmDescribeFrame* Existing();

    QString GetTitle() override { return tr("Describe Companion"); }

    // Rebuilds the session entries from the main window's current sessions
    void FillSessions();
    // The object types of the selected entry, then its objects, the first one shown
    void FillObjectTypes();
    // Shows the object named `name` of the session or schema; looks among the other object types
    // once when it is not of the type shown. Only while the pane is visible.
    void LookupObject(IInterface* sessionOrSchema, const QString& name, bool retry = false);

    // IKLR_ObjectListener, IKLR_ListListener
    void ObjectEvent(IKLR_ObjectEvent* event) override;
    void ListEvent(IKLR_ListEvent* event) override;

    // The commands
    void SaveDescription();
    void SetSorted(bool sorted);
    void EditCurrent();
    void QuickBrowse();
    // The text a drag of the selected rows carries: their captions
    QStringList SelectedCaptions() const;
    // The objects of the selected rows (columns or parameters), in the same order
    std::vector<IKLR_BaseInterface*> SelectedObjects() const;

    // What tests and the gallery look at
    int ObjectCount() const { return int(m_objects.size()); }
    int ListenedListCount() const { return int(m_lists.size()); }
    int ListenedSchemaCount() const { return int(m_schemas.size()); }
    IKLR_BaseInterface* ShownObject() const { return m_shown; }

    QComboBox* cbSession = nullptr;
    QComboBox* cbObjectType = nullptr;
    QComboBox* cbObject = nullptr;
    QTreeWidget* lvColumns = nullptr;
    QWidget* pnlDescription = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QPushButton* btnSaveDescription = nullptr;
    QLabel* lblMessage = nullptr;
    QMenu* pmDescribe = nullptr;
    QAction* miEditCurrent = nullptr;
    QAction* miQuickBrowse = nullptr;
    QAction* miSortAlphabetically = nullptr;

private:
    struct TSessionEntry {
        QPointer<TfrmNavigator> Navigator;
        IKLR_DatabaseSession* Session = nullptr;
        IKLR_Schema* Schema = nullptr;  // a schema entry of a session with several schemas
    };
    struct TObjectEntry {
        IKLR_BaseInterface* Object;
        TKLR_InterfaceList* From;
    };
    const TSessionEntry* SelectedEntry() const;
    // The schemas of the selected entry: its own schema, or all of its session's
    std::vector<IKLR_Schema*> SelectedSchemas() const;
    bool MultiSchemaSessionEntry() const;
    QString EntryText(IKLR_BaseInterface* object) const;
    TKLR_ObjectType SelectedType() const;

    void SessionChanged();
    void ObjectTypeChanged();
    void FillObjects();
    void ShowObject();
    void RowChanged();
    void UpdatePopup();

    void ListenToSchemas(const std::vector<IKLR_Schema*>& schemas);
    void StopListeningToSchemas();
    void ListenToList(TKLR_InterfaceList* list);
    void StopListeningToLists();
    void ClearObjects();
    void DropList(TKLR_InterfaceList* list);
    void DropSchema(IKLR_BaseInterface* schema);
    int EntryIndexOf(IKLR_BaseInterface* object) const;

    std::vector<TSessionEntry> m_sessions;
    std::vector<TObjectEntry> m_objects;
    std::vector<TKLR_InterfaceList*> m_lists;
    std::vector<IKLR_Schema*> m_schemas;
    IKLR_BaseInterface* m_shown = nullptr;
    QString m_rememberedObject;
    QString m_rememberedRow;
    bool m_filling = false;
    bool m_sorted = true;
};

// Installs the pane's creator into the main window's toggle
void KLR_InstallDescribePane();
