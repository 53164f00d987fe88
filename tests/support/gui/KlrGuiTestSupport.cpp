#include "KlrGuiTestSupport.h"

#include <memory>

#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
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
        ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
        KPromptAnswer a;
        a.result = mrCancel;
        return a;
    });
}

void TTestDatabaseSession::DoGetSchemas() {
    if (!FailOnSchemas.isEmpty()) throw Exception(FailOnSchemas);
    if (Fill) Fill(m_schemas);
    else AddFactorySchema(m_schemas, stInterBase);
}

IPtr<IKLR_Database> TTestDatabaseSession::DoGetDatabase() {
    if (WithoutDatabase) return IPtr<IKLR_Database>();
    if (MakeDatabase) return MakeDatabase();
    return IPtr<IKLR_Database>(new TTestDatabase);
}

IPtr<TKLR_DatabaseSession> TTestRegisteredDatabase::GetDatabaseSession(TKLR_Connection* connection) {
    if (MakeSession) return MakeSession(connection);
    auto* session = new TTestDatabaseSession(connection);
    IPtr<TKLR_DatabaseSession> held(session);
    if (OnSession) OnSession(session);
    return held;
}

void TTestRegisteredDatabase::SetOption(const QString& name, const QString& value) {
    KStringList& options = RegistrationOptions();
    const QString prefix = name + QLatin1Char('=');
    for (int i = options.Count() - 1; i >= 0; --i)
        if (options.Lines()[i].startsWith(prefix, Qt::CaseInsensitive)) options.Lines().removeAt(i);
    options.Add(prefix + value);
}

void TScriptedSyntaxChecker::Add(const QString& text, TMessageLevel level, int line, int column) {
    Message m;
    m.Text = text;
    m.Info.Line = line;
    m.Info.Column = column;
    m.Info.MaxLevel = level;
    Messages.push_back(m);
}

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
        Build();
    }
    TLoggingPage(QWidget* owner, IKLR_Database* database, int id, TTestGUIFactory* factory)
        : TfrmIBSEditorFrame(owner, database), m_id(id), m_factory(factory) {
        Build();
    }
    void AttachObject(IKLR_BaseInterface* object) override {
        Note(QStringLiteral("AttachObject"), object);
        m_object = object;
        m_label->setText(QStringLiteral("Page %1: %2").arg(m_id).arg(object ? object->GetName() : QStringLiteral("(no object)")));
        if (object && m_factory->OnAttach) m_factory->OnAttach(m_id, object);
    }
    QWidget* GetSourceMemo() override { return m_memo; }
    int GetLineOffset() override { return m_factory->LineOffset; }
    IKLR_SyntaxChecker* GetSyntaxChecker() override { return m_factory->SyntaxChecker.get(); }
    void AttachSubObject(IKLR_BaseInterface* object) override { Note(QStringLiteral("AttachSubObject"), object); }
    void RefreshInfo() override { Note(QStringLiteral("RefreshInfo")); }
    void ObjectToGUI() override { Note(QStringLiteral("ObjectToGUI")); }
    void DisableGUI() override { Note(QStringLiteral("DisableGUI")); }
    void EnableGUI() override { Note(QStringLiteral("EnableGUI")); }
    void FocusForNewObject() override { Note(QStringLiteral("FocusForNewObject")); }
    void BeforeSave() override {
        Note(QStringLiteral("BeforeSave"));
        if (m_factory->OnBeforeSave) m_factory->OnBeforeSave(m_id, m_object);
    }
    QToolBar* GetToolbar() override {
        if (!m_factory->WithToolbar) return nullptr;
        if (!m_toolbar) {
            m_toolbar = new QToolBar(this);
            m_toolbar->setObjectName(QStringLiteral("pageToolbar%1").arg(m_id));
            m_toolbar->addAction(QStringLiteral("Page %1 tool").arg(m_id))->setObjectName(QStringLiteral("aPageTool"));
        }
        return m_toolbar;
    }

private:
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
    void Note(const QString& what, IKLR_BaseInterface* object = nullptr) {
        QString line = QStringLiteral("%1:%2").arg(m_id).arg(what);
        if (object) line += QLatin1Char(':') + object->GetName();
        m_factory->Log << line;
    }
    int m_id;
    TTestGUIFactory* m_factory;
    QLabel* m_label = nullptr;
    QsciScintilla* m_memo = nullptr;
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
        connect(m_view, &QListWidget::currentRowChanged, this, [this](int row) { ItemChanged(ItemAt(row)); });
    }
    void AttachList(TKLR_InterfaceList* list) override {
        Note(QStringLiteral("AttachList"));
        TfrmIBSSubObjectListFrame::AttachList(list);
    }
    void ClearGUI() override {
        Note(QStringLiteral("ClearGUI"));
        QSignalBlocker block(m_view);
        m_view->clear();
    }
    void ObjectsToGUI() override {
        Note(QStringLiteral("ObjectsToGUI"));
        Fill();
    }
    void NewItem(IKLR_BaseInterface* object) override {
        Note(QStringLiteral("NewItem:") + object->GetName());
        Fill();
        m_view->setCurrentRow(m_view->count() - 1);
    }
    void DropSelectedItem() override {
        IKLR_BaseInterface* item = ItemAt(m_view->currentRow());
        if (!item) return;
        Note(QStringLiteral("DropSelectedItem:") + item->GetName());
        if (item->IsNew()) {
            List()->DeleteItem(item);
            FreeObject(item->GetImplementor());
        } else {
            item->MarkDelete();
        }
        Fill();
        ItemChanged(nullptr);
    }
    void PromptRenameSelectedItem() override { ItemDoubleClicked(ItemAt(m_view->currentRow())); }
    void DeleteItem(IKLR_BaseInterface* object) override { Note(QStringLiteral("DeleteItem:") + object->GetName()); }
    // Selects the item of that name as a click does (an empty name: none)
    void Select(const QString& name) {
        for (int i = 0; i < m_view->count(); ++i)
            if (m_view->item(i)->text() == name) {
                m_view->setCurrentRow(i);
                return;
            }
        m_view->setCurrentRow(-1);
    }

private:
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
        TDDLList* list = TfrmIBSCreateSUIDFrame::GetScript();
        for (int i = 0; i < m_factory->SUIDScript.size(); ++i)
            list->Add(new TDDLItem(QStringLiteral("Procedure %1").arg(i + 1), m_factory->SUIDScript[i]));
        return list;
    }
    QString GetSelectSQL() override { return QString(); }
    QString GetUpdateSQL() override { return QString(); }
    QString GetInsertSQL() override { return QString(); }
    QString GetDeleteSQL() override { return QString(); }
    QString GetInsertUpdateSQL() override { return QString(); }
    void SyncSchema() override { m_factory->Log << QStringLiteral("SUID:SyncSchema"); }

private:
    TTestGUIFactory* m_factory;
};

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
    KLR_RegisterGUIFactory(schemaType, this);
}

TTestGUIFactory::~TTestGUIFactory() { KLR_UnregisterGUIFactory(m_type, this); }

TObject* TTestGUIFactory::GetGUIFunctionality(int category, int identifier) {
    if (category == GUICategory::Functionality && identifier == GUIFunctionality::ObjectRenamer) return new TRecordingRenamer(this);
    throw Exception(QStringLiteral("ObjectID not recognized in Test GUI Factory"));
}

QWidget* TTestGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) {
    if (category == GUICategory::Tools && identifier == GUITools::SUIDProcedures) {
        Log << QStringLiteral("SUID:Create");
        return new TScriptedSUIDFrame(owner, schema, this);
    }
    if (category == GUICategory::EditorPages && !Declined.contains(identifier) &&
        (identifier == GUIEditorPage::IndexList || identifier == GUIEditorPage::TriggerList ||
         identifier == GUIEditorPage::ConstraintList)) {
        Log << QStringLiteral("%1:Create").arg(identifier);
        return new TLoggingListPage(owner, identifier, this);
    }
    if (category != GUICategory::EditorPages) throw Exception(QStringLiteral("GUI Category not recognized in Test GUI Factory"));
    Log << QStringLiteral("%1:Create").arg(identifier);
    if (Declined.contains(identifier)) return nullptr;
    return new TLoggingPage(owner, schema, identifier, this);
}

QWidget* TTestGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) {
    if (category != GUICategory::EditorPages) throw Exception(QStringLiteral("GUI Category not recognized in Test GUI Factory"));
    Log << QStringLiteral("%1:Create").arg(identifier);
    if (Declined.contains(identifier)) return nullptr;
    return new TLoggingPage(owner, database, identifier, this);
}

QWidget* TTestGUIFactory::GetGUIComponent(QWidget*, int, int) {
    throw Exception(QStringLiteral("ComponentID not recognized in Test GUI Factory"));
}

TKLR_ServerRegistrationBase* TTestGUIFactory::GetServerRegistration() {
    auto* r = new TKLR_ServerRegistrationBase;
    r->ServerType = KLR_SchemaTypeToConnectionType(m_type);
    return r;
}

void SelectListItem(QWidget* listPage, const QString& name) {
    if (auto* page = dynamic_cast<TLoggingListPage*>(listPage)) page->Select(name);
}

TKLR_InterfaceList* AddFactorySchema(TKLR_InterfaceList* list, TKLR_SchemaType type) {
    IKLR_Schema* schema = KLR_GetSchema(type);
    if (!schema) throw Exception(QStringLiteral("No schema of type %1").arg(int(type)));
    list->Add(schema);
    return list;
}

QString FirebirdFixtureScript() {
    QFile f(QStringLiteral(KLR_GUI_FIXTURE_SCRIPT));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read the fixture script ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

void RunScript(TKLR_Connection* connection, const QString& script) {
    std::unique_ptr<TKLR_Script> runner(KLR_GetScript(connection));
    if (!runner) throw Exception(QStringLiteral("The connectivity library has no script executor"));
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(connection, true));
    runner->SetTransaction(t.get());
    runner->GetScript().SetText(script);
    t->StartTransaction();
    try {
        runner->Execute();
        if (t->GetInTransaction()) t->Commit();
    } catch (...) {
        if (t->GetInTransaction()) t->Rollback();
        throw;
    }
}

}  // namespace klrtest
