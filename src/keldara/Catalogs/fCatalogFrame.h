// What the SQL and the code catalog panes share: a toolbar, the catalog tree, the "Personal" and
// "Shared" tabs under it (the second only when shared catalogs are in use when the pane is
// made), and below a splitter a read-only preview of the selected item. New, edit and delete
// items; new, rename and delete groups; the SQL pane also runs an item in a new SQL editor.
//
// Group names are the keys of the catalog's index, where "|" separates a group from its parent:
// a name holding "|" or empty after trimming is refused, on rename too. Every change that a
// catalog refuses (a shared folder gone meanwhile, a file that cannot be written) is shown as an
// error and leaves the tree as the catalog is. Main thread only.
#pragma once

#include "DockPanel.h"
#include "fDockableFrame.h"
#include "uCatalogs.h"

class QAction;
class QTabBar;
class QToolBar;
class QTreeWidgetItem;
class TfrmCatalogTreeFrame;
class TSyntaxMemo;

class TfrmCatalogFrame : public TDockableFrame {
    Q_OBJECT
public:
    TfrmCatalogFrame(QWidget* owner, TCatalogContentType contentType);
    ~TfrmCatalogFrame() override;

    TCatalogContentType ContentType() const { return m_contentType; }
    // The new-item dialog pre-filled with the text
    void AddCatalogItem(const QString& text);

    // The commands, as the toolbar, the popup and the Delete key run them
    void NewItem(const QString& text = QString());
    void EditItem();
    // `how` is "button" or "keyboard": the end of the confirmation's identifier
    void DeleteSelection(const QString& how);
    void NewGroup();
    void RenameGroup();
    void RunItem();
    // Attaches the tree to the personal (0) or shared (1) catalog of the pane's content type
    void SelectCatalogKind(TCatalogType kind);
    // Enables the commands for the selected node
    void UpdateCommands();

    // The check of a group name: the message that refuses it, empty when it is good
    static QString GroupNameProblem(const QString& name);

    TfrmCatalogTreeFrame* frmTree = nullptr;
    QToolBar* tbCatalog = nullptr;
    QTabBar* tsCatalogKind = nullptr;
    TSyntaxMemo* memPreview = nullptr;
    QMenu* pmCatalog = nullptr;
    QAction* aNewItem = nullptr;
    QAction* aEditItem = nullptr;
    QAction* aDeleteItem = nullptr;
    QAction* aNewGroup = nullptr;
    QAction* aRunItem = nullptr;
    QAction* miNewItem = nullptr;
    QAction* miEditItem = nullptr;
    QAction* miDeleteItem = nullptr;
    QAction* miNewGroup = nullptr;
    QAction* miRenameGroup = nullptr;
    QAction* miDeleteGroup = nullptr;
    QAction* miRunItem = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(const char* key, const QString& fallback) const;
    void SelectionChanged(QTreeWidgetItem* node);
    bool ContextMenu(QTreeWidgetItem* node, const QPoint& position);
    void ShowPreview(TCatalogItem* entry);
    // Asks for a group name; false when cancelled or refused (the user was told why)
    bool AskGroupName(QString& name);
    TCatalog* CurrentCatalog() const;
    TCatalogContentType m_contentType;
};
