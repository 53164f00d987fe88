/*
 * Builds a catalog pane and carries out its commands. The tree holds the shown catalog and the
 * selected node, and the commands start by asking it for them, so the pane keeps no copy of
 * either. A change runs inside Guarded: the catalog objects are altered and saved first, the tree
 * nodes follow only on success, and a failure is undone in memory. Selection news arrives from the
 * tree through callbacks and ends in SelectionChanged, which refreshes the preview and the enabled
 * state of the commands; methods that change the selection themselves call it directly.
 */
#include "fCatalogFrame.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fCatalogTreeFrame.h"
#include "fEditCatalogItem.h"
#include "uShowSQLEditor.h"
#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "tvLFormLanguage.h"
#include "tvSettings.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// Answers false when no settings are assigned or when the lookup throws a std::exception, so a
// pane made that early simply shows the personal catalog alone.
bool SharedCatalogsInUse() {
    if (!SettingsAssigned()) return false;
    try {
        return Settings().SettingByName(QStringLiteral("CatalogUsedSharedCatalogs")).GetAsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

// Without an image list, as before the main window exists or in a test, the actions get an empty
// icon instead of a null dereference.
QIcon MainIcon(int index) { return ShellServices().Images ? ShellServices().Images->Icon(index) : QIcon(); }

// Runs a change and shows what refused it
template <class F>
bool Guarded(QWidget* parent, F&& f) {
    // f stops at the statement that throws, and what it did before that stays done. A caller that
    // gets false must therefore undo the earlier steps itself. Only std::exception is caught here;
    // anything else passes through.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, parent);
        return false;
    }
}

}  // namespace

// The order matters: widgets and actions are made first, then the signals and tree callbacks are
// connected, and the first catalog is selected last, because that selection already writes to the
// preview and to every action.
TfrmCatalogFrame::TfrmCatalogFrame(QWidget* owner, TCatalogContentType contentType)
    : TDockableFrame(owner), m_contentType(contentType) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbCatalog = new QToolBar(this);
    tbCatalog->setObjectName(QStringLiteral("tbCatalog"));
    tbCatalog->setIconSize(QSize(16, 16));
    layout->addWidget(tbCatalog);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splPreview"));
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    frmTree = KLR_CreateForm<TfrmCatalogTreeFrame>(top);
    topLayout->addWidget(frmTree, 1);
    tsCatalogKind = new QTabBar(top);
    tsCatalogKind->setObjectName(QStringLiteral("tsCatalogKind"));
    tsCatalogKind->setShape(QTabBar::RoundedSouth);
    tsCatalogKind->addTab(tr("Personal"));
    tsCatalogKind->addTab(tr("Shared"));
    topLayout->addWidget(tsCatalogKind);
    auto* bottom = new QWidget(splitter);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addWidget(new QLabel(tr(" Item text"), bottom));
    memPreview = new TSyntaxMemo(bottom);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    GetEditorSettings(stInterBase, memPreview);
    memPreview->setReadOnly(true);
    // Read-only stops edits but gives no sign of it; the filter lets eventFilter answer key
    // presses with a beep.
    memPreview->installEventFilter(this);
    bottomLayout->addWidget(memPreview, 1);
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto action = [this](const char* name, const QString& text, const QString& hint, int image) {
        QAction* a = new QAction(MainIcon(image), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        return a;
    };
    aNewItem = action("aNewItem", tr("New Item"), tr("New Item"), 32);
    aEditItem = action("aEditItem", tr("Edit Item"), tr("Edit Item"), 33);
    aDeleteItem = action("aDeleteItem", tr("Delete Item"), tr("Delete Item"), 34);
    aNewGroup = action("aNewGroup", tr("New Group"), tr("New Group"), 31);
    aRunItem = action("aRunItem", tr("Run Item"), tr("Run Item "), 35);
    tbCatalog->addAction(aNewItem);
    tbCatalog->addAction(aEditItem);
    tbCatalog->addAction(aDeleteItem);
    tbCatalog->addAction(aNewGroup);
    // The code pane makes aRunItem as well and only leaves it off the toolbar, so UpdateCommands
    // and the connections below need no null check for it.
    if (m_contentType == cctSQL) {
        tbCatalog->addSeparator();
        tbCatalog->addAction(aRunItem);
    }

    pmCatalog = new QMenu(this);
    pmCatalog->setObjectName(QStringLiteral("pmCatalog"));
    auto item = [this](const char* name, const QString& text) {
        QAction* a = pmCatalog->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    miNewItem = item("miNewItem", tr("New Item..."));
    miEditItem = item("miEditItem", tr("Edit Item..."));
    // Bold marks the default command, the one a double click on an item runs.
    QFont bold = miEditItem->font();
    bold.setBold(true);
    miEditItem->setFont(bold);
    miDeleteItem = item("miDeleteItem", tr("Delete Item"));
    pmCatalog->addSeparator();
    miNewGroup = item("miNewGroup", tr("New Group"));
    miRenameGroup = item("miRenameGroup", tr("Rename Group"));
    miDeleteGroup = item("miDeleteGroup", tr("Delete Group"));
    miRunItem = item("miRunItem", tr("Run Item"));
    miRunItem->setVisible(m_contentType == cctSQL);

    // The lambda drops the bool that triggered passes; NewItem takes a QString there, so it cannot
    // be connected directly.
    connect(aNewItem, &QAction::triggered, this, [this] { NewItem(); });
    connect(miNewItem, &QAction::triggered, this, [this] { NewItem(); });
    connect(aEditItem, &QAction::triggered, this, &TfrmCatalogFrame::EditItem);
    connect(miEditItem, &QAction::triggered, this, &TfrmCatalogFrame::EditItem);
    // Toolbar and menu both report "button"; only the tree's Delete key reports "keyboard". The
    // word ends up in the identifier of the confirmation.
    connect(aDeleteItem, &QAction::triggered, this, [this] { DeleteSelection(QStringLiteral("button")); });
    connect(miDeleteItem, &QAction::triggered, this, [this] { DeleteSelection(QStringLiteral("button")); });
    connect(miDeleteGroup, &QAction::triggered, this, [this] { DeleteSelection(QStringLiteral("button")); });
    connect(aNewGroup, &QAction::triggered, this, &TfrmCatalogFrame::NewGroup);
    connect(miNewGroup, &QAction::triggered, this, &TfrmCatalogFrame::NewGroup);
    connect(miRenameGroup, &QAction::triggered, this, &TfrmCatalogFrame::RenameGroup);
    connect(aRunItem, &QAction::triggered, this, &TfrmCatalogFrame::RunItem);
    connect(miRunItem, &QAction::triggered, this, &TfrmCatalogFrame::RunItem);

    frmTree->OnSelectionChanged = [this](QTreeWidgetItem* node) { SelectionChanged(node); };
    frmTree->OnContextMenu = [this](QTreeWidgetItem* node, const QPoint& p) { return ContextMenu(node, p); };
    frmTree->OnDeleteKey = [this] { DeleteSelection(QStringLiteral("keyboard")); };
    // A double click edits an item but renames a group, since EditItem does nothing for a group.
    frmTree->OnEntryDoubleClicked = [this](TCatalogItem* entry) {
        if (entry->GetItemType() == ciGroupItem) RenameGroup();
        else EditItem();
    };
    // Index 0 is the personal tab and index 1 the shared one. When the shared tab is removed
    // below, index 1 can no longer occur and the mapping still holds.
    connect(tsCatalogKind, &QTabBar::currentChanged, this,
            [this](int index) { SelectCatalogKind(index == 1 ? ctShared : ctPersonal); });
    // Run Item depends on the active navigator, which may change with the session box while the
    // tree's selection stays the same, so the commands are refreshed from here too. Without a main
    // window there is no box to listen to.
    if (KLR_MainWindow())
        connect(MainWindowServices().ActiveSessionBox(), &QComboBox::currentIndexChanged, this, [this] { UpdateCommands(); });

    // The personal catalog at first; the shared tab only when shared catalogs are in use now
    if (!SharedCatalogsInUse()) tsCatalogKind->removeTab(1);
    // The tab bar took index 0 when its first tab was added, before currentChanged was connected,
    // so no signal loads the first catalog and it has to be selected by hand.
    SelectCatalogKind(ctPersonal);
}

TfrmCatalogFrame::~TfrmCatalogFrame() {
    // The tree is a child widget and is destroyed only after this body. Detaching it now clears
    // the catalog's reload callback, so no reload can reach a pane that is half gone.
    if (frmTree) frmTree->SetCatalog(nullptr);
}

// The fallback serves both cases without a text: no form language at all, and a key for which it
// returns an empty string.
QString TfrmCatalogFrame::Text(const char* key, const QString& fallback) const {
    const QString text = tvFormLanguage() ? tvFormLanguage()->GetText(QLatin1String(key)) : QString();
    return text.isEmpty() ? fallback : text;
}

TCatalog* TfrmCatalogFrame::CurrentCatalog() const { return frmTree->Catalog(); }

void TfrmCatalogFrame::SelectCatalogKind(TCatalogType kind) {
    TCatalog* catalog = nullptr;
    // If GetCatalog throws, the message is shown and catalog stays null, which leads to the same
    // empty tree as a disabled catalog. UpdateCommands then switches off every command.
    Guarded(this, [&] { catalog = CatalogManager()->Catalogs.GetCatalog(m_contentType, kind); });
    // A shared catalog that could not be reached is off for the run: an empty tree says so
    if (catalog && catalog->Disabled) catalog = nullptr;
    frmTree->SetCatalog(catalog);
    SelectionChanged(nullptr);
}

// Shows nothing itself, so it can be called without a window. "A|B" is refused for its separator,
// and "   " is refused as blank because the test works on the trimmed name.
QString TfrmCatalogFrame::GroupNameProblem(const QString& name) {
    if (name.trimmed().isEmpty()) return tr("A group needs a name.");
    if (name.contains(QLatin1Char('|'))) return tr("A group name cannot contain \"|\".");
    return QString();
}

// Works from the tree's current node, not from an argument, so it may be called whenever something
// else changed, such as the session. With no node, NodeEntry gives null and both item and group
// are false, which leaves only the New commands, and those only if a catalog is attached.
void TfrmCatalogFrame::UpdateCommands() {
    QTreeWidgetItem* node = frmTree->GetSelectedNode();
    TCatalogItem* entry = TfrmCatalogTreeFrame::NodeEntry(node);
    const bool item = entry && entry->GetItemType() == ciCodeItem;
    const bool group = entry && entry->GetItemType() == ciGroupItem;
    const bool catalog = CurrentCatalog() != nullptr;
    const bool navigator = KLR_MainWindow() && MainWindowServices().GetActiveNavigator();
    aNewItem->setEnabled(catalog);
    miNewItem->setEnabled(catalog);
    aNewGroup->setEnabled(catalog);
    miNewGroup->setEnabled(catalog);
    aEditItem->setEnabled(item);
    miEditItem->setEnabled(item);
    // The toolbar has one delete button for items and groups, so any node enables it. The menu has
    // a separate entry for each kind, and at most one of the two is enabled at a time.
    aDeleteItem->setEnabled(node != nullptr);
    miDeleteItem->setEnabled(item);
    miRenameGroup->setEnabled(group);
    miDeleteGroup->setEnabled(group);
    aRunItem->setEnabled(item && navigator);
    miRunItem->setEnabled(item && navigator);
}

void TfrmCatalogFrame::ShowPreview(TCatalogItem* entry) {
    // The cast gives null for a group and for no entry alike. Both empty the preview and paint it
    // in the button colour, so it does not look like an item whose text is empty.
    auto* code = dynamic_cast<TCatalogCodeItem*>(entry);
    QPalette palette = memPreview->palette();
    if (code) {
        memPreview->setText(code->Lines.join(QLatin1Char('\n')));
        memPreview->setPaper(palette.color(QPalette::Base));
    } else {
        memPreview->clear();
        memPreview->setPaper(QApplication::palette().color(QPalette::Button));
    }
}

void TfrmCatalogFrame::SelectionChanged(QTreeWidgetItem* node) {
    ShowPreview(TfrmCatalogTreeFrame::NodeEntry(node));
    UpdateCommands();
}

bool TfrmCatalogFrame::ContextMenu(QTreeWidgetItem* node, const QPoint& position) {
    // The tree announces a new selection only after its pause, so the commands are updated here at
    // once. Otherwise the menu would open with the enabled state of the node selected before.
    frmTree->SelectNode(node);
    UpdateCommands();
    pmCatalog->popup(position);
    return true;
}

bool TfrmCatalogFrame::eventFilter(QObject* watched, QEvent* event) {
    // The preview only shows: every key beeps
    if (watched == memPreview && event->type() == QEvent::KeyPress) {
        QApplication::beep();
        return true;
    }
    return TDockableFrame::eventFilter(watched, event);
}

void TfrmCatalogFrame::AddCatalogItem(const QString& text) { NewItem(text); }

void TfrmCatalogFrame::NewItem(const QString& text) {
    TCatalog* catalog = CurrentCatalog();
    if (!catalog) return;
    TCatalogItemValues values;
    values.Name = TfrmEditCatalogItem::NewItemName;
    // A selected group becomes the proposed group of the new item. If an item or nothing is
    // selected, the cast gives null and the dialog starts without a group, even when that item
    // lies in one.
    values.Group = dynamic_cast<TCatalogGroupItem*>(TfrmCatalogTreeFrame::NodeEntry(frmTree->GetSelectedNode()));
    if (!text.isEmpty()) values.Lines = text.split(QLatin1Char('\n'));
    const QString caption = m_contentType == cctSQL ? tr("New SQL Catalog Item...") : tr("New Code Catalog Item...");
    if (!TfrmEditCatalogItem::Execute(this, caption, catalog, values)) return;
    // Declared outside the lambda so that the failure branch can tell how far it got: still null
    // means the creation itself threw and there is nothing to take out of the catalog.
    TCatalogCodeItem* item = nullptr;
    const bool done = Guarded(this, [&] {
        item = CatalogManager()->NewCatalogCodeEntry(catalog);
        item->SetName(values.Name);
        item->SetText(values.Lines);
        catalog->Add(item);
        // The group is set before saving, and also before AddItemNode, which looks up the parent
        // node through the entry's group.
        item->SetGroup(values.Group);
        item->Save();
    });
    if (!done) {
        // An item that could not be written does not stay in the catalog
        if (item) Guarded(this, [&] { catalog->Delete(item); });
        frmTree->Reload();
        return;
    }
    frmTree->AddItemNode(item);
    SelectionChanged(frmTree->GetSelectedNode());
}

void TfrmCatalogFrame::EditItem() {
    TCatalog* catalog = CurrentCatalog();
    auto* item = dynamic_cast<TCatalogCodeItem*>(TfrmCatalogTreeFrame::NodeEntry(frmTree->GetSelectedNode()));
    if (!catalog || !item) return;
    TCatalogItemValues values{item->Name(), item->Group(), item->Lines};
    if (!TfrmEditCatalogItem::Execute(this, tr("Edit SQL Catalog Item..."), catalog, values)) return;
    // Taken after the dialog was accepted and before the first setter, so a failure in any of the
    // four steps below can put back name, text and group together.
    const TCatalogItemValues before{item->Name(), item->Group(), item->Lines};
    const bool done = Guarded(this, [&] {
        item->SetName(values.Name);
        item->SetText(values.Lines);
        item->SetGroup(values.Group);
        item->Save();
    });
    if (!done) {
        // What the file still holds
        item->SetName(before.Name);
        item->SetText(before.Lines);
        // SetGroup can throw as well, so the way back is guarded; the tree is reloaded whatever
        // comes of it.
        Guarded(this, [&] { item->SetGroup(before.Group); });
        frmTree->Reload();
        // Reload destroyed every node, so the item's new node is looked up by its entry.
        frmTree->SelectNode(frmTree->NodeOf(item));
        return;
    }
    QTreeWidgetItem* node = frmTree->NodeOf(item);
    // A changed group means another parent, so the old node is deleted and a new one made under
    // that parent. With the same group only the text changes. If no node was found, delete on null
    // does nothing and the node is made anew.
    if (values.Group != before.Group || !node) {
        delete node;
        node = frmTree->AddItemNode(item);
    } else {
        node->setText(0, item->Name());
    }
    // The tree is sorted, so a new name can move the node to another row; selecting it also
    // scrolls it into view.
    frmTree->SelectNode(node);
    ShowPreview(item);
}

void TfrmCatalogFrame::DeleteSelection(const QString& how) {
    QTreeWidgetItem* node = frmTree->GetSelectedNode();
    TCatalogItem* entry = TfrmCatalogTreeFrame::NodeEntry(node);
    if (!node || !entry) return;
    QString question;
    QString identifier;
    if (entry->GetItemType() == ciCodeItem) {
        // Only the first argument of replace is searched for, so a "%s" inside the item's own name
        // stays as it is.
        question = Text("TfrmCatalogCodeFrame.ConfirmItemDelete", tr("Delete the catalog item \"%s\"?"));
        question.replace(QLatin1String("%s"), entry->Name());
        identifier = QStringLiteral("catalog.sql.item.delete.") + how;
    } else {
        // The note fills the "%s" of the group question. For an empty group it is an empty string,
        // so the placeholder disappears and only the question remains.
        const QString note = node->childCount() > 0
                                 ? Text("TfrmCatalogCodeFrame.GroupHasItem", tr("The group holds items; they are deleted with it.")) +
                                       QStringLiteral("\n\r")
                                 : QString();
        question = Text("TfrmCatalogCodeFrame.ConfirmGroupDelete", tr("%sDelete the group?"));
        question.replace(QLatin1String("%s"), note);
        identifier = QStringLiteral("catalog.code.group.delete.") + how;
    }
    // Anything but Yes, so No and Cancel alike, leaves the entry in place.
    if (DSAIdentsMessageDlg(question, mtWarning, mbYesNoCancel, 0, identifier, mrYes, this) != mrYes) return;
    // DeleteSelected lets the catalog's exception through. After the message the tree is rebuilt
    // from what the catalog still holds.
    if (!Guarded(this, [&] { frmTree->DeleteSelected(); })) frmTree->Reload();
}

bool TfrmCatalogFrame::AskGroupName(QString& name) {
    const QString caption = Text("TfrmCatalogCodeFrame.EnternewGroupNameCaption", tr("New Group"));
    const QString prompt = Text("TfrmCatalogCodeFrame.EnternewGroupName", tr("Enter the name of the group:"));
    // The dialog works on a copy, so the caller's name is unchanged whenever the answer is false.
    // Blank input ends like a cancel, without a message. Good input comes back trimmed: " Reports
    // " becomes "Reports".
    QString value = name;
    if (!Prompter().InputQuery(caption, prompt, value, this)) return false;
    if (value.trimmed().isEmpty()) return false;
    const QString problem = GroupNameProblem(value);
    if (!problem.isEmpty()) {
        Prompter().MessageDlg(problem, mtError, mbOK, this);
        return false;
    }
    name = value.trimmed();
    return true;
}

void TfrmCatalogFrame::NewGroup() {
    TCatalog* catalog = CurrentCatalog();
    if (!catalog) return;
    QString name;
    if (!AskGroupName(name)) return;
    TCatalogGroupItem* group = nullptr;
    const bool done = Guarded(this, [&] {
        // No parent is given, so the selected node plays no part here. A group gets into another
        // one by being dropped on it in the tree.
        group = CatalogManager()->NewCatalogGroup(catalog, name);
        catalog->Add(group);
        group->Save();
    });
    if (!done) {
        if (group) Guarded(this, [&] { catalog->Delete(group); });
        frmTree->Reload();
        return;
    }
    frmTree->AddItemNode(group);
    SelectionChanged(frmTree->GetSelectedNode());
}

void TfrmCatalogFrame::RenameGroup() {
    QTreeWidgetItem* node = frmTree->GetSelectedNode();
    auto* group = dynamic_cast<TCatalogGroupItem*>(TfrmCatalogTreeFrame::NodeEntry(node));
    if (!group) return;
    QString name = group->Name();
    if (!AskGroupName(name)) return;
    const QString before = group->Name();
    // The flag is saved along with the name, so that a failed attempt leaves the group as it was.
    // The node needs no repair, as its text is set only after a successful save.
    const bool renamed = group->Renamed;
    const bool done = Guarded(this, [&] {
        group->SetName(name);
        group->Save();
    });
    if (!done) {
        group->SetName(before);
        group->Renamed = renamed;
        return;
    }
    node->setText(0, group->Name());
}

void TfrmCatalogFrame::RunItem() {
    // Item and navigator are looked up again because this is a public method and may be called
    // when the actions are disabled.
    auto* item = dynamic_cast<TCatalogCodeItem*>(TfrmCatalogTreeFrame::NodeEntry(frmTree->GetSelectedNode()));
    TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator();
    if (!item || !navigator) return;
    // Lives until the end of the method, so the wait covers the opening of the editor.
    TScreenWaitScope wait;
    TSQLEditorRequest request = KLR_SQLEditorRequest(TSQLEditorOpening::Statement, navigator, navigator->GetConnection());
    for (const QString& line : item->Lines) request.Lines.Add(line);
    KLR_ShowSQLEditor(request);
}
