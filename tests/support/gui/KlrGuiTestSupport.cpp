#include "KlrGuiTestSupport.h"

#include <memory>

#include <QtCore/QFile>
#include <QtGui/QTextCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "fIBSCreateSUIDFrame.h"
#include "fIBSSubObjectListFrame.h"
#include "uKLR_DB.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_GUIFactoryIDs.h"
#include "uKLR_Exceptions.h"
#include "uKLR_SchemaFactory.h"

namespace klrtest {

TStrictPrompter::TStrictPrompter() {
    SetHandler([](const KPromptRequest& r) {
        // ADD_FAILURE marks the test as failed but does not stop it, so the code that asked still
        // needs an answer; mrCancel lets it go on without waiting for a user.
        ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
}

// FailOnSchemas is looked at first and throws before the list is touched. After that a Fill
// callback takes the place of the default content, which is one InterBase schema.
void TTestDatabaseSession::DoGetSchemas() {
    if (!FailOnSchemas.isEmpty()) throw Exception(FailOnSchemas);
    if (Fill) Fill(m_schemas);
    else AddFactorySchema(m_schemas, stInterBase);
}

// WithoutDatabase wins over MakeDatabase: with both set the caller gets an empty pointer and the
// callback is not run.
IPtr<IKLR_Database> TTestDatabaseSession::DoGetDatabase() {
    if (WithoutDatabase) return IPtr<IKLR_Database>();
    if (MakeDatabase) return MakeDatabase();
    return IPtr<IKLR_Database>(new TTestDatabase);
}

// MakeSession replaces the whole step, so OnSession is not called for a session that it makes;
// OnSession sees only the default test session.
IPtr<TKLR_DatabaseSession> TTestRegisteredDatabase::GetDatabaseSession(TKLR_Connection* connection) {
    if (MakeSession) return MakeSession(connection);
    auto* session = new TTestDatabaseSession(connection);
    // The smart pointer takes the session before the callback sees the raw one, so the session
    // already has an owner if the callback throws.
    IPtr<TKLR_DatabaseSession> held(session);
    if (OnSession) OnSession(session);
    return held;
}

// Options are kept as name=value lines, and the old lines of the name go before the new one is
// appended. The "=" in the prefix keeps longer names apart: with "role=A" and "RoleX=1" present,
// setting Role to B leaves "RoleX=1" and "Role=B".
void TTestRegisteredDatabase::SetOption(const QString& name, const QString& value) {
    KStringList& options = RegistrationOptions();
    const QString prefix = name + QLatin1Char('=');
    // Runs from the end because removeAt shifts the lines behind it, and those have been looked at
    // by then.
    for (int i = options.Count() - 1; i >= 0; --i)
        if (options.Lines()[i].startsWith(prefix, Qt::CaseInsensitive)) options.Lines().removeAt(i);
    options.Add(prefix + value);
}

void TScriptedSyntaxChecker::Add(const QString& text, TMessageLevel level, int line, int column) {
    Message m;
    m.Text = text;
    m.Info.Line = line;
    m.Info.Column = column;
    // The message's own severity is stored as MaxLevel, the field that GetHasMessages tests.
    m.Info.MaxLevel = level;
    Messages.push_back(m);
}

// True as soon as one stored message has a level in the set; with no messages the answer is false
// whatever the set.
bool TScriptedSyntaxChecker::GetHasMessages(TMessageLevels levels) {
    for (const Message& m : Messages)
        if (levels.Contains(m.Info.MaxLevel)) return true;
    return false;
}

namespace {

// An editor page that logs what the editor asks of it; it shows its id and the attached object's
// name, and with the factory's WithSourceMemo a source memo
class TLoggingPage : public TfrmIBSEditorFrame {
public:
    TLoggingPage(QWidget* owner, IKLR_Schema* schema, int id, TTestGUIFactory* factory)
        : TfrmIBSEditorFrame(owner, schema), m_id(id), m_factory(factory) {
        // Build reads m_id and m_factory, so it runs in the body, after the initialiser list has
        // set both. A derived page then adds its own widgets to the finished layout.
        Build();
    }
    TLoggingPage(QWidget* owner, IKLR_Database* database, int id, TTestGUIFactory* factory)
        : TfrmIBSEditorFrame(owner, database), m_id(id), m_factory(factory) {
        Build();
    }
    // The call is logged and the object stored before OnAttach runs, so the callback meets a page
    // that already shows the new object. A null object detaches: the label says so and the
    // callback is left out.
    void AttachObject(IKLR_BaseInterface* object) override {
        Note(QStringLiteral("AttachObject"), object);
        m_object = object;
        m_label->setText(QStringLiteral("Page %1: %2").arg(m_id).arg(object ? object->GetName() : QStringLiteral("(no object)")));
        if (object && m_factory->OnAttach) m_factory->OnAttach(m_id, object);
    }
    // Null unless WithSourceMemo was on when the page was built.
    QWidget* GetSourceMemo() override { return m_memo; }
    // Read from the factory on each call, so a test can change the offset while the page is open;
    // the same goes for the syntax checker below, which stays owned by the factory.
    int GetLineOffset() override { return m_factory->LineOffset; }
    IKLR_SyntaxChecker* GetSyntaxChecker() override { return m_factory->SyntaxChecker.get(); }
    void AttachSubObject(IKLR_BaseInterface* object) override { Note(QStringLiteral("AttachSubObject"), object); }
    void RefreshInfo() override { Note(QStringLiteral("RefreshInfo")); }
    void ObjectToGUI() override { Note(QStringLiteral("ObjectToGUI")); }
    void DisableGUI() override { Note(QStringLiteral("DisableGUI")); }
    void EnableGUI() override { Note(QStringLiteral("EnableGUI")); }
    void FocusForNewObject() override { Note(QStringLiteral("FocusForNewObject")); }
    // The log line comes before the callback, so anything the callback logs itself follows it. The
    // object passed on is the one last attached and may be null.
    void BeforeSave() override {
        Note(QStringLiteral("BeforeSave"));
        if (m_factory->OnBeforeSave) m_factory->OnBeforeSave(m_id, m_object);
    }
    // Built on the first request and returned again on later ones, so the editor gets the same
    // toolbar each time while WithToolbar is on. The page is its parent and deletes it.
    QToolBar* GetToolbar() override {
        if (!m_factory->WithToolbar) return nullptr;
        if (!m_toolbar) {
            m_toolbar = new QToolBar(this);
            m_toolbar->setObjectName(QStringLiteral("pageToolbar%1").arg(m_id));
            m_toolbar->addAction(QStringLiteral("Page %1 tool").arg(m_id))->setObjectName(QStringLiteral("aPageTool"));
        }
        return m_toolbar;
    }

protected:
    // The cast holds because Build installs a QVBoxLayout, so this may be used only after the base
    // constructor has run. Derived pages insert at index 1, between the label and the memo or
    // stretch.
    QVBoxLayout* PageLayout() const { return static_cast<QVBoxLayout*>(layout()); }
    TTestGUIFactory* Factory() const { return m_factory; }
    int Id() const { return m_id; }

private:
    // WithSourceMemo and SourceText are read once here, so a test has to set them before the page
    // is created. The object names, such as page50, let a test find the widgets by name.
    void Build() {
        setObjectName(QStringLiteral("page%1").arg(m_id));
        auto* layout = new QVBoxLayout(this);
        m_label = new QLabel(QStringLiteral("Page %1").arg(m_id), this);
        m_label->setObjectName(QStringLiteral("lblPage"));
        layout->addWidget(m_label);
        if (m_factory->WithSourceMemo) {
            m_memo = new QsciScintilla(this);
            m_memo->setObjectName(QStringLiteral("memSource"));
            m_memo->setText(m_factory->SourceText);
            layout->addWidget(m_memo, 1);
        } else {
            layout->addStretch(1);
        }
    }
    // Writes one line as id:call or id:call:name. Attaching an object T1 to page 10 gives
    // "10:AttachObject:T1", and attaching null gives "10:AttachObject".
    void Note(const QString& what, IKLR_BaseInterface* object = nullptr) {
        QString line = QStringLiteral("%1:%2").arg(m_id).arg(what);
        if (object) line += QLatin1Char(':') + object->GetName();
        m_factory->Log << line;
    }
    int m_id;
    TTestGUIFactory* m_factory;
    QLabel* m_label = nullptr;
    QsciScintilla* m_memo = nullptr;
    // Not owned; kept only to be handed to OnBeforeSave.
    IKLR_BaseInterface* m_object = nullptr;
    QToolBar* m_toolbar = nullptr;
};

// A sub-object list page (constraints, indices, triggers): shows the attached list's names, logs
// what the editor asks of it, and drops as a module's page does: a new item leaves the list and
// is freed, a saved one is marked for deletion and stays
class TLoggingListPage : public TfrmIBSSubObjectListFrame {
public:
    TLoggingListPage(QWidget* owner, int id, TTestGUIFactory* factory)
        : TfrmIBSSubObjectListFrame(owner), m_id(id), m_factory(factory) {
        setObjectName(QStringLiteral("page%1").arg(id));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QListWidget(this);
        m_view->setObjectName(QStringLiteral("lvItems"));
        layout->addWidget(m_view);
        // This signal also comes when code moves the current row, so NewItem and Select reach
        // ItemChanged the same way as a click. Row -1 is reported as a null item.
        connect(m_view, &QListWidget::currentRowChanged, this, [this](int row) { ItemChanged(ItemAt(row)); });
    }
    void AttachList(TKLR_InterfaceList* list) override {
        Note(QStringLiteral("AttachList"));
        TfrmIBSSubObjectListFrame::AttachList(list);
    }
    void ClearGUI() override {
        Note(QStringLiteral("ClearGUI"));
        // Without the blocker, emptying the view could move the current row and report an item
        // change that no user made.
        QSignalBlocker block(m_view);
        m_view->clear();
    }
    void ObjectsToGUI() override {
        Note(QStringLiteral("ObjectsToGUI"));
        Fill();
    }
    // The last row is selected, so the caller has to have appended the object to the list before
    // this call. The selection is made after Fill has released its signal blocker, so ItemChanged
    // is told of the new item.
    void NewItem(IKLR_BaseInterface* object) override {
        Note(QStringLiteral("NewItem:") + object->GetName());
        Fill();
        m_view->setCurrentRow(m_view->count() - 1);
    }
    void DropSelectedItem() override {
        IKLR_BaseInterface* item = ItemAt(m_view->currentRow());
        // With no row selected nothing is dropped and nothing is logged.
        if (!item) return;
        // Logged first because a new item is freed below and its name could not be read
        // afterwards.
        Note(QStringLiteral("DropSelectedItem:") + item->GetName());
        if (item->IsNew()) {
            // The item leaves the list before it is freed, so the Fill that follows does not meet
            // a pointer to a dead object.
            List()->DeleteItem(item);
            FreeObject(item->GetImplementor());
        } else {
            // The item stays in the list, but Fill and ItemAt pass over marked items, so its row
            // disappears from the view.
            item->MarkDelete();
        }
        Fill();
        // Fill rebuilds the view with its signals blocked, so the loss of the selection has to be
        // reported by hand.
        ItemChanged(nullptr);
    }
    void PromptRenameSelectedItem() override { ItemDoubleClicked(ItemAt(m_view->currentRow())); }
    void DeleteItem(IKLR_BaseInterface* object) override { Note(QStringLiteral("DeleteItem:") + object->GetName()); }
    // Selects the item of that name as a click does (an empty name: none)
    void Select(const QString& name) {
        // The name has to match exactly, case included, and the first match wins. Selecting the
        // row that is already current raises no signal, so ItemChanged is not called again.
        for (int i = 0; i < m_view->count(); ++i)
            if (m_view->item(i)->text() == name) {
                m_view->setCurrentRow(i);
                return;
            }
        m_view->setCurrentRow(-1);
    }

private:
    // Turns a row of the view into an item of the list, which also holds items marked for deletion
    // that have no row. With A, B (marked) and C the view shows A and C: for row 1, A is counted
    // as 0, B is skipped and C is counted as 1 and returned. The filter has to stay the same as
    // the one in Fill.
    IKLR_BaseInterface* ItemAt(int row) const {
        if (row < 0 || !List()) return nullptr;
        int shown = 0;
        for (int i = 0; i < List()->Count(); ++i) {
            IKLR_BaseInterface* item = List()->Get(i);
            if (item->IsMarkedForDeletion()) continue;
            if (shown++ == row) return item;
        }
        return nullptr;
    }
    void Fill() {
        // Signals stay blocked for the whole rebuild; a caller that wants the editor to hear of a
        // selection makes or reports it afterwards.
        QSignalBlocker block(m_view);
        m_view->clear();
        if (!List()) return;
        for (int i = 0; i < List()->Count(); ++i)
            if (!List()->Get(i)->IsMarkedForDeletion()) m_view->addItem(List()->Get(i)->GetName());
    }
    void Note(const QString& what) { m_factory->Log << QStringLiteral("%1:%2").arg(m_id).arg(what); }
    int m_id;
    TTestGUIFactory* m_factory;
    QListWidget* m_view;
};

// The procedure generator: the factory's SUIDScript is its script
class TScriptedSUIDFrame : public TfrmIBSCreateSUIDFrame {
public:
    TScriptedSUIDFrame(QWidget* owner, IKLR_Schema* schema, TTestGUIFactory* factory)
        : TfrmIBSCreateSUIDFrame(owner, schema), m_factory(factory) {}
    TDDLList* GetScript() override {
        // The base class's list is extended, not replaced. The scripted items are captioned from
        // 1, so two entries become "Procedure 1" and "Procedure 2".
        TDDLList* list = TfrmIBSCreateSUIDFrame::GetScript();
        for (int i = 0; i < m_factory->SUIDScript.size(); ++i)
            list->Add(new TDDLItem(QStringLiteral("Procedure %1").arg(i + 1), m_factory->SUIDScript[i]));
        return list;
    }
    // The single statements are left empty here and below; what a test supplies comes through
    // GetScript.
    QString GetSelectSQL() override { return QString(); }
    QString GetUpdateSQL() override { return QString(); }
    QString GetInsertSQL() override { return QString(); }
    QString GetDeleteSQL() override { return QString(); }
    QString GetInsertUpdateSQL() override { return QString(); }
    void SyncSchema() override { m_factory->Log << QStringLiteral("SUID:SyncSchema"); }

private:
    TTestGUIFactory* m_factory;
};

// The index page (100/50): the table's columns with the index's ticked in its order, "Unique",
// "Active" and the sort order. What the user changes goes into the attached index at once; the
// page logs as the other pages do and hands the attached index to OnAttachSubObject.
class TIndexPage : public TLoggingPage {
public:
    TIndexPage(QWidget* owner, IKLR_Schema* schema, TTestGUIFactory* factory)
        : TLoggingPage(owner, schema, GUIEditorPage::Index, factory) {
        auto* grid = new QGridLayout;
        m_columns = new QTreeWidget(this);
        m_columns->setObjectName(QStringLiteral("tvColumns"));
        m_columns->setHeaderLabels({QStringLiteral("Column"), QStringLiteral("Position"), QStringLiteral("Type")});
        m_columns->setRootIsDecorated(false);
        m_columns->setMinimumHeight(120);
        m_unique = new QCheckBox(QStringLiteral("Unique"), this);
        m_unique->setObjectName(QStringLiteral("chkUnique"));
        m_active = new QCheckBox(QStringLiteral("Active"), this);
        m_active->setObjectName(QStringLiteral("chkActive"));
        m_order = new QComboBox(this);
        m_order->setObjectName(QStringLiteral("cbSortOrder"));
        m_order->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
        grid->addWidget(new QLabel(QStringLiteral("Index columns (ticked, in order):"), this), 0, 0, 1, 3);
        grid->addWidget(m_columns, 1, 0, 1, 3);
        grid->addWidget(m_unique, 2, 0);
        grid->addWidget(m_active, 2, 1);
        auto* orderRow = new QHBoxLayout;
        orderRow->addWidget(new QLabel(QStringLiteral("Sort order:"), this));
        orderRow->addWidget(m_order, 1);
        grid->addLayout(orderRow, 2, 2);
        // Index 1 puts the grid under the page's label and above the stretch that Build added.
        PageLayout()->insertLayout(1, grid, 1);
        QObject::connect(m_columns, &QTreeWidget::itemChanged, this, [this] {
            // itemChanged also fires for the texts and ticks that Fill sets, and without this
            // guard a refresh would write a half-filled tree back into the index.
            if (m_filling || !m_index) return;
            KStringList names;
            // Tree order becomes index order. Fill lists the indexed columns first, so a newly
            // ticked one goes behind them: for a table A, B, C with an index on C the tree reads
            // C, A, B, and ticking B gives the names C, B. The Fill at the end then shows C, B, A
            // with positions 1 and 2.
            for (int i = 0; i < m_columns->topLevelItemCount(); ++i)
                if (m_columns->topLevelItem(i)->checkState(0) == Qt::Checked) names.Add(m_columns->topLevelItem(i)->text(0));
            // An index that keeps its column objects gets them as the module's page gives them
            TKLR_InterfaceList* tableColumns = m_table ? m_table->GetColumns() : nullptr;
            // Without a table there are no column objects to give, so the index's own list is not
            // even asked for and only the names are written. The old columns are taken off from
            // the end until the list is empty, which needs RemoveColumn to shrink this same list.
            if (TKLR_InterfaceList* current = tableColumns ? m_index->GetColumns() : nullptr) {
                while (current->Count() > 0) m_index->RemoveColumn(current->Get(current->Count() - 1));
                // Adds in ticked order; a name that the table does not know is passed over here
                // but stays among the names set below.
                for (const QString& name : names.Lines())
                    if (IKLR_BaseInterface* column = tableColumns->ByName(name, QString(), false)) m_index->AddColumn(column);
            }
            // Set after the column objects, so the names end up as ticked whatever adding and
            // removing columns did to them.
            m_index->SetColumnNames(names);
            m_index->Changed();
            Fill();
        });
        // toggled fires for setChecked in Fill as well, so m_filling keeps a refresh from being
        // written back as an edit; the two handlers below need the guard for the same reason.
        QObject::connect(m_unique, &QCheckBox::toggled, this, [this](bool on) {
            if (!m_filling && m_index) m_index->SetUnique(on);
        });
        QObject::connect(m_active, &QCheckBox::toggled, this, [this](bool on) {
            if (!m_filling && m_index) m_index->SetActive(on);
        });
        QObject::connect(m_order, &QComboBox::currentIndexChanged, this, [this](int at) {
            if (!m_filling && m_index) m_index->SetSortOrder(at == 1 ? soDescending : soAscending);
        });
        // A page starts disabled until the editor enables it. The call also logs, so a new page's
        // Create line from the factory is followed by its DisableGUI line.
        DisableGUI();
    }
    // The base call logs and runs OnAttach before the page refills, so changes made by that
    // callback are shown. An object that is no relation also drops the index; a relation leaves
    // the index in place until AttachSubObject sets another.
    void AttachObject(IKLR_BaseInterface* object) override {
        TLoggingPage::AttachObject(object);
        m_table = Supports<IKLR_Relation>(object);
        if (!m_table) m_index = nullptr;
        Fill();
    }
    void AttachSubObject(IKLR_BaseInterface* object) override {
        TLoggingPage::AttachSubObject(object);
        m_index = Supports<IKLR_Index>(object);
        // Called before Fill, so what the callback changes in the index is on screen right after
        // the attach.
        if (object && Factory()->OnAttachSubObject) Factory()->OnAttachSubObject(Id(), object);
        Fill();
    }
    void ObjectToGUI() override {
        TLoggingPage::ObjectToGUI();
        Fill();
    }
    void EnableGUI() override {
        TLoggingPage::EnableGUI();
        for (QWidget* w : {static_cast<QWidget*>(m_columns), static_cast<QWidget*>(m_unique), static_cast<QWidget*>(m_active),
                           static_cast<QWidget*>(m_order)})
            w->setEnabled(true);
    }
    void DisableGUI() override {
        TLoggingPage::DisableGUI();
        for (QWidget* w : {static_cast<QWidget*>(m_columns), static_cast<QWidget*>(m_unique), static_cast<QWidget*>(m_active),
                           static_cast<QWidget*>(m_order)})
            w->setEnabled(false);
    }

private:
    void Fill() {
        // Held until the last widget is set, because the calls below raise the same signals as a
        // user's edit.
        m_filling = true;
        m_columns->clear();
        QStringList indexed;
        if (m_index)
            if (KStringList* names = m_index->GetColumnNames()) indexed = names->Lines();
        // Index columns come first in index order, then the table's remaining columns in table
        // order. Starting from the indexed names also keeps a column in the tree that the table
        // does not list.
        QStringList all = indexed;
        if (m_table)
            if (TKLR_InterfaceList* columns = m_table->GetColumns())
                for (int i = 0; i < columns->Count(); ++i)
                    if (!all.contains(columns->Get(i)->GetName())) all << columns->Get(i)->GetName();
        for (const QString& name : all) {
            auto* item = new QTreeWidgetItem(m_columns);
            item->setText(0, name);
            // indexOf counts from 0 and gives -1 for a column outside the index; the tree shows
            // positions from 1 and leaves the others blank and unticked.
            const int position = int(indexed.indexOf(name));
            item->setText(1, position < 0 ? QString() : QString::number(position + 1));
            // The type is looked up by name in the attached table, so it stays empty without a
            // table or for a name the table does not have.
            IKLR_Column* column = m_table && m_table->GetColumns()
                                      ? Supports<IKLR_Column>(m_table->GetColumns()->ByName(name, QString(), false))
                                      : nullptr;
            item->setText(2, column ? column->GetDatatypeStringFull() : QString());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, position < 0 ? Qt::Unchecked : Qt::Checked);
        }
        m_columns->resizeColumnToContents(0);
        // Without an index the boxes are cleared and the order falls back to Ascending, so nothing
        // of the previous index stays visible.
        m_unique->setChecked(m_index && m_index->GetUnique());
        m_active->setChecked(m_index && m_index->GetActive());
        m_order->setCurrentIndex(m_index && m_index->GetSortOrder() == soDescending ? 1 : 0);
        m_filling = false;
    }
    // The table and the index belong to the editor's side; the page only points at them and never
    // frees them.
    IKLR_Relation* m_table = nullptr;
    IKLR_Index* m_index = nullptr;
    QTreeWidget* m_columns;
    QCheckBox* m_unique;
    QCheckBox* m_active;
    QComboBox* m_order;
    bool m_filling = false;
};

// The constraint page (100/10): the kind, the columns, for a foreign key the referenced table,
// its columns and the two rules, for a check its source. What the user changes goes into the
// attached constraint at once; the page logs as the other pages do, hands the attached
// constraint to OnAttachSubObject, and comments out the check source's selected lines.
class TConstraintPage : public TLoggingPage {
public:
    TConstraintPage(QWidget* owner, IKLR_Schema* schema, TTestGUIFactory* factory)
        : TLoggingPage(owner, schema, GUIEditorPage::Constraint, factory), m_schema(schema) {
        auto* form = new QFormLayout;
        m_kind = new QLabel(this);
        m_kind->setObjectName(QStringLiteral("lblKind"));
        m_columns = new QLineEdit(this);
        m_columns->setObjectName(QStringLiteral("edColumns"));
        m_refTable = new QComboBox(this);
        m_refTable->setObjectName(QStringLiteral("cbRefTable"));
        m_refTable->setEditable(true);
        m_refColumns = new QLineEdit(this);
        m_refColumns->setObjectName(QStringLiteral("edRefColumns"));
        m_updateRule = new QComboBox(this);
        m_updateRule->setObjectName(QStringLiteral("cbUpdateRule"));
        m_deleteRule = new QComboBox(this);
        m_deleteRule->setObjectName(QStringLiteral("cbDeleteRule"));
        // The position of each entry is cast to and from TKLR_ReferentialRule, so the order here
        // has to follow that enumeration: CASCADE at index 2 is written as rule value 2.
        for (QComboBox* b : {m_updateRule, m_deleteRule})
            b->addItems({QStringLiteral("(none)"), QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"),
                         QStringLiteral("SET NULL"), QStringLiteral("SET DEFAULT")});
        m_check = new QPlainTextEdit(this);
        m_check->setObjectName(QStringLiteral("memCheck"));
        m_check->setMaximumHeight(80);
        form->addRow(QStringLiteral("Kind:"), m_kind);
        form->addRow(QStringLiteral("Columns:"), m_columns);
        form->addRow(QStringLiteral("References table:"), m_refTable);
        form->addRow(QStringLiteral("Referenced columns:"), m_refColumns);
        form->addRow(QStringLiteral("On update:"), m_updateRule);
        form->addRow(QStringLiteral("On delete:"), m_deleteRule);
        form->addRow(QStringLiteral("Check:"), m_check);
        m_form = form;
        PageLayout()->insertLayout(1, form);
        // textEdited comes only from typing, not from setText, so a test has to type into the
        // field to change the constraint.
        QObject::connect(m_columns, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_filling) return;
            const KStringList names(Split(text));
            if (auto* u = Supports<IKLR_UniqueConstraint>(m_constraint)) {
                SetColumnObjects(names, [u] { return u->GetColumns(); }, [u](IKLR_Column* c) { u->RemoveColumn(c); },
                                 [u](IKLR_Column* c) { u->AddColumn(c); });
                // As on the index page the names come after the column objects, so the typed names
                // stand even when some have no column object.
                u->SetColumnNames(names);
            } else if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint)) {
                SetColumnObjects(names, [fk] { return fk->GetReferringColumns(); }, [fk](IKLR_Column* c) { fk->RemoveColumn(c); },
                                 [fk](IKLR_Column* c) { fk->AddColumn(c); });
                fk->SetReferringColumnNames(names);
            } else {
                // Other kinds have no columns to write, so they are left without a Changed call.
                return;
            }
            m_constraint->Changed();
        });
        QObject::connect(m_refColumns, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_filling) return;
            if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint)) {
                // The new names are stored first because PickReferencedKey compares the keys with
                // the names held by the constraint.
                fk->SetReferredColumnNames(KStringList(Split(text)));
                PickReferencedKey(fk);
                m_constraint->Changed();
            }
        });
        // Fires for each typed character and also while Fill clears and refills the list, which is
        // why m_filling matters here. A half-typed table name is written too, and the key lookup
        // then simply finds nothing until the name is complete.
        QObject::connect(m_refTable, &QComboBox::currentTextChanged, this, [this](const QString& text) {
            if (m_filling) return;
            if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint)) {
                fk->SetRefRelationName(text);
                PickReferencedKey(fk);
                m_constraint->Changed();
            }
        });
        for (QComboBox* b : {m_updateRule, m_deleteRule})
            QObject::connect(b, &QComboBox::currentIndexChanged, this, [this, b](int at) {
                if (m_filling) return;
                if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint)) {
                    // Both boxes share this handler, and the captured pointer tells which rule to
                    // write.
                    if (b == m_updateRule) fk->SetUpdateRule(TKLR_ReferentialRule(at));
                    else fk->SetDeleteRule(TKLR_ReferentialRule(at));
                    m_constraint->Changed();
                }
            });
        QObject::connect(m_check, &QPlainTextEdit::textChanged, this, [this] {
            // setPlainText raises textChanged too, so without the guard showing a constraint would
            // mark it as changed.
            if (m_filling) return;
            if (auto* c = Supports<IKLR_CheckConstraint>(m_constraint)) {
                c->SetCheckSource(m_check->toPlainText());
                m_constraint->Changed();
            }
        });
        DisableGUI();
    }
    void AttachObject(IKLR_BaseInterface* object) override {
        TLoggingPage::AttachObject(object);
        m_table = Supports<IKLR_Relation>(object);
        // Only detaching drops the constraint. Attaching another object leaves it set until
        // AttachSubObject replaces it.
        if (!object) m_constraint = nullptr;
        Fill();
    }
    void AttachSubObject(IKLR_BaseInterface* object) override {
        TLoggingPage::AttachSubObject(object);
        m_constraint = Supports<IKLR_Constraint>(object);
        if (object && Factory()->OnAttachSubObject) Factory()->OnAttachSubObject(Id(), object);
        Fill();
    }
    void ObjectToGUI() override {
        TLoggingPage::ObjectToGUI();
        Fill();
    }
    void EnableGUI() override {
        TLoggingPage::EnableGUI();
        SetEnabled(true);
    }
    void DisableGUI() override {
        TLoggingPage::DisableGUI();
        SetEnabled(false);
    }
    // The text is inserted through the widget's document, so textChanged carries the new source
    // into an attached check constraint without a further call here.
    void CommentSourceText() override {
        Factory()->Log << QStringLiteral("%1:CommentSourceText").arg(Id());
        QTextCursor cursor = m_check->textCursor();
        cursor.movePosition(QTextCursor::StartOfLine);
        cursor.insertText(QStringLiteral("-- "));
    }

private:
    // Blank parts are dropped and names trimmed, so a list that is still being typed works: "A, ,B
    // ," gives A and B.
    static QStringList Split(const QString& text) {
        QStringList names;
        for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty()) names << part.trimmed();
        return names;
    }
    // A constraint that keeps its column objects gets them as the module's page gives them
    template <class Get, class Remove, class Add>
    void SetColumnObjects(const KStringList& names, Get get, Remove remove, Add add) {
        // Does nothing without a table or without a column list of the constraint; the callers set
        // the names afterwards in either case. The callables let unique and foreign keys share
        // this although their getters differ.
        TKLR_InterfaceList* tableColumns = m_table ? m_table->GetColumns() : nullptr;
        if (!tableColumns) return;
        try {
            TKLR_InterfaceList* current = get();
            if (!current) return;
            // The old columns are copied out first, because removing them while walking the
            // constraint's own list would shift the entries under the index.
            QList<IKLR_Column*> had;
            for (int i = 0; i < current->Count(); ++i) had << Supports<IKLR_Column>(current->Get(i));
            for (IKLR_Column* c : had) remove(c);
            for (const QString& name : names.Lines())
                if (auto* c = Supports<IKLR_Column>(tableColumns->ByName(name, QString(), false))) add(c);
        } catch (const std::exception&) {
            // the names alone then
        }
    }
    // The referenced table's primary or unique key on the referenced columns, as the user picks it
    void PickReferencedKey(IKLR_ForeignKeyConstraint* fk) {
        // Nothing to look up without a schema, its constraint list or referenced columns; the
        // constraint name is then left as it was.
        TKLR_InterfaceList* all = m_schema ? m_schema->GetConstraints() : nullptr;
        const QStringList referred = fk->GetReferredColumnNames() ? fk->GetReferredColumnNames()->Lines() : QStringList();
        if (!all || referred.isEmpty()) return;
        for (int i = 0; i < all->Count(); ++i) {
            auto* key = Supports<IKLR_UniqueConstraint>(all->Get(i));
            // Table names are compared without regard to case, but the column lists have to be
            // equal in order and case: a reference to A, B takes a key on A, B and not one on B,
            // A. The first match wins, and with no match the earlier constraint name stays.
            if (!key || key->GetRelationName().compare(fk->GetRefRelationName(), Qt::CaseInsensitive) != 0) continue;
            if (!key->GetColumnNames() || key->GetColumnNames()->Lines() != referred) continue;
            if (fk->GetRefConstraintName() != key->GetName()) fk->SetRefConstraintName(key->GetName());
            return;
        }
    }
    void SetEnabled(bool on) {
        for (QWidget* w : {static_cast<QWidget*>(m_columns), static_cast<QWidget*>(m_refTable),
                           static_cast<QWidget*>(m_refColumns), static_cast<QWidget*>(m_updateRule),
                           static_cast<QWidget*>(m_deleteRule), static_cast<QWidget*>(m_check)})
            w->setEnabled(on);
    }
    // Hides or shows the whole form row, so the caption goes with its field.
    void ShowRow(QWidget* field, bool on) { m_form->setRowVisible(field, on); }
    void Fill() {
        // Kept on until the rows are arranged, since most widgets filled here report a set value
        // through the same signals as an edit.
        m_filling = true;
        auto* fk = Supports<IKLR_ForeignKeyConstraint>(m_constraint);
        auto* unique = Supports<IKLR_UniqueConstraint>(m_constraint);
        auto* check = Supports<IKLR_CheckConstraint>(m_constraint);
        QString kind = QStringLiteral("(no constraint)");
        if (m_constraint) switch (m_constraint->GetConstraintType()) {
            case ctPrimaryKeyConstraint: kind = QStringLiteral("Primary key"); break;
            case ctUniqueConstraint: kind = QStringLiteral("Unique"); break;
            case ctCheckConstraint: kind = QStringLiteral("Check"); break;
            case ctForeignKeyConstraint: kind = QStringLiteral("Foreign key"); break;
            default: break;
            }
        m_kind->setText(kind);
        QStringList columns;
        // A constraint is taken as one kind or the other; for a check or no constraint the list
        // stays empty.
        if (unique && unique->GetColumnNames()) columns = unique->GetColumnNames()->Lines();
        if (fk && fk->GetReferringColumnNames()) columns = fk->GetReferringColumnNames()->Lines();
        m_columns->setText(columns.join(QStringLiteral(", ")));
        m_refTable->clear();
        if (fk && m_schema)
            if (TKLR_InterfaceList* tables = m_schema->GetTables())
                for (int i = 0; i < tables->Count(); ++i) m_refTable->addItem(tables->Get(i)->GetName());
        // Set after the items, because the first item added to an empty combo box can become
        // current. The box is editable, so a table name that is not in the list is shown as well.
        m_refTable->setCurrentText(fk ? fk->GetRefRelationName() : QString());
        m_refColumns->setText(fk && fk->GetReferredColumnNames() ? fk->GetReferredColumnNames()->Lines().join(QStringLiteral(", "))
                                                                 : QString());
        // The rule's number is used as the index into the entries added in the constructor;
        // without a foreign key the box shows "(none)".
        m_updateRule->setCurrentIndex(fk ? int(fk->GetUpdateRule()) : 0);
        m_deleteRule->setCurrentIndex(fk ? int(fk->GetDeleteRule()) : 0);
        m_check->setPlainText(check ? check->GetCheckSource() : QString());
        // Only a check hides the columns row, so with no constraint attached it stays visible
        // while the foreign key and check rows are hidden.
        ShowRow(m_columns, !check);
        for (QWidget* w : {static_cast<QWidget*>(m_refTable), static_cast<QWidget*>(m_refColumns),
                           static_cast<QWidget*>(m_updateRule), static_cast<QWidget*>(m_deleteRule)})
            ShowRow(w, fk != nullptr);
        ShowRow(m_check, check != nullptr);
        m_filling = false;
    }
    IKLR_Schema* m_schema;
    IKLR_Relation* m_table = nullptr;
    IKLR_Constraint* m_constraint = nullptr;
    QFormLayout* m_form;
    QLabel* m_kind;
    QLineEdit* m_columns;
    QComboBox* m_refTable;
    QLineEdit* m_refColumns;
    QComboBox* m_updateRule;
    QComboBox* m_deleteRule;
    QPlainTextEdit* m_check;
    bool m_filling = false;
};

// Records a rename and leaves the object as it is: renaming T1 to T2 only adds "rename:T1:T2" to
// the Log, so the object still answers with its old name.
class TRecordingRenamer : public TKLR_ObjectRenamer {
public:
    explicit TRecordingRenamer(TTestGUIFactory* factory) : m_factory(factory) {}

protected:
    void ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) override {
        m_factory->Log << QStringLiteral("rename:%1:%2").arg(object->GetName(), newName);
    }

private:
    TTestGUIFactory* m_factory;
};

}  // namespace

TTestGUIFactory::TTestGUIFactory(TKLR_SchemaType schemaType) : m_type(schemaType) {
    // An object module registers its own factory when it loads: the type's module is loaded
    // first, so this stand-in is the one asked (a module that cannot load is left to the test)
    try {
        if (!SchemaFactory()->IsLoaded(schemaType)) SchemaFactory()->LoadSchemaFactory(schemaType);
    } catch (...) {
    }
    // The registry gets this very object, so the factory has to stay alive while editors ask for
    // components; the destructor takes it out again under the same type and pointer.
    KLR_RegisterGUIFactory(schemaType, this);
}

TTestGUIFactory::~TTestGUIFactory() { KLR_UnregisterGUIFactory(m_type, this); }

// The renamer is the one functionality on offer; a request for another one throws, so it shows in
// the test instead of passing as a null result.
TObject* TTestGUIFactory::GetGUIFunctionality(int category, int identifier) {
    if (category == GUICategory::Functionality && identifier == GUIFunctionality::ObjectRenamer) return new TRecordingRenamer(this);
    throw Exception(QStringLiteral("ObjectID not recognized in Test GUI Factory"));
}

QWidget* TTestGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) {
    // Asked before the category check further down, which would refuse Tools.
    if (category == GUICategory::Tools && identifier == GUITools::SUIDProcedures) {
        Log << QStringLiteral("SUID:Create");
        return new TScriptedSUIDFrame(owner, schema, this);
    }
    // A declined list page falls through to the general path, where it is logged as created and
    // answered with null like other declined pages.
    if (category == GUICategory::EditorPages && !Declined.contains(identifier) &&
        (identifier == GUIEditorPage::IndexList || identifier == GUIEditorPage::TriggerList ||
         identifier == GUIEditorPage::ConstraintList)) {
        Log << QStringLiteral("%1:Create").arg(identifier);
        return new TLoggingListPage(owner, identifier, this);
    }
    if (category != GUICategory::EditorPages) throw Exception(QStringLiteral("GUI Category not recognized in Test GUI Factory"));
    // Logged before Declined is looked at, so the Log also shows requests for pages that were
    // refused. It also comes before construction, so Create precedes what a page logs in its
    // constructor.
    Log << QStringLiteral("%1:Create").arg(identifier);
    if (Declined.contains(identifier)) return nullptr;
    if (identifier == GUIEditorPage::Index) return new TIndexPage(owner, schema, this);
    if (identifier == GUIEditorPage::Constraint) return new TConstraintPage(owner, schema, this);
    return new TLoggingPage(owner, schema, identifier, this);
}

// Pages of a database are always the plain logging page; list, index and constraint pages exist
// only for a schema.
QWidget* TTestGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) {
    if (category != GUICategory::EditorPages) throw Exception(QStringLiteral("GUI Category not recognized in Test GUI Factory"));
    Log << QStringLiteral("%1:Create").arg(identifier);
    if (Declined.contains(identifier)) return nullptr;
    return new TLoggingPage(owner, database, identifier, this);
}

QWidget* TTestGUIFactory::GetGUIComponent(QWidget*, int, int) {
    throw Exception(QStringLiteral("ComponentID not recognized in Test GUI Factory"));
}

// Makes a new registration on each call, with the server type derived from the schema type the
// factory stands in for.
TKLR_ServerRegistrationBase* TTestGUIFactory::GetServerRegistration() {
    auto* r = new TKLR_ServerRegistrationBase;
    r->ServerType = KLR_SchemaTypeToConnectionType(m_type);
    return r;
}

// The list page's class is local to this unit, so tests select through this function. A null
// pointer or another kind of widget is ignored without a failure.
void SelectListItem(QWidget* listPage, const QString& name) {
    if (auto* page = dynamic_cast<TLoggingListPage*>(listPage)) page->Select(name);
}

// Throws when no schema of the type can be had, so the list never receives a null entry. The same
// list comes back, which lets a call be used as an expression.
TKLR_InterfaceList* AddFactorySchema(TKLR_InterfaceList* list, TKLR_SchemaType type) {
    IKLR_Schema* schema = KLR_GetSchema(type);
    if (!schema) throw Exception(QStringLiteral("No schema of type %1").arg(int(type)));
    list->Add(schema);
    return list;
}

QString FirebirdFixtureScript() {
    // The path is fixed at build time by the macro; a file that cannot be opened throws here, so a
    // test does not go on with an empty script.
    QFile f(QStringLiteral(KLR_GUI_FIXTURE_SCRIPT));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read the fixture script ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

void RunScript(TKLR_Connection* connection, const QString& script) {
    std::unique_ptr<TKLR_Script> runner(KLR_GetScript(connection));
    if (!runner) throw Exception(QStringLiteral("The connectivity library has no script executor"));
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(connection, true));
    // The runner gets only a raw pointer and the transaction stays owned here, so it has to be set
    // before Execute and live until the function ends.
    runner->SetTransaction(t.get());
    runner->GetScript().SetText(script);
    t->StartTransaction();
    try {
        runner->Execute();
        // The script may end the transaction itself, so it is committed only if still open; the
        // check before the rollback below is there for the same reason.
        if (t->GetInTransaction()) t->Commit();
    } catch (...) {
        if (t->GetInTransaction()) t->Rollback();
        // Passed on after the rollback, so the caller sees the script's own error and no
        // transaction stays open on the connection.
        throw;
    }
}

}  // namespace klrtest
