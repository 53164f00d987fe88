// The navigator's object commands on the Firebird fixture through the InterBase object module:
// which editor opens (and with what) for each node, the new-object rules, the refresh questions
// and what a refresh reads, DDL copied and extracted, the export statement, drops (of a table, a
// refused one, one on an ended attachment, a system role, the whole database), the object search,
// and the rename and search dialogs.
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "uShowObjectEditor.h"
#include "FakeModule.h"
#include "KlrReplay.h"
#include "NavigatorFixture.h"
#include "fEditSQL.h"
#include "fRenameObjectNewName.h"
#include "fSearchNavigator.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uExtractMetadata.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uObjectRenamer.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uNavTreeView.h"
#include "uRecorder.h"
#include "uRenameObjects.h"

using namespace navtest;

namespace {

// One call of an editor slot
struct TOpened {
    TKLR_ObjectType type;
    bool createNew;
    QString object;    // the object's name, empty for none
    QString relation;  // the table or relation's name, empty for none
    bool systemTables;
    bool schemaList;
};

// A registration that counts its database drops
class TDropCountingDatabase : public klrtest::TTestRegisteredDatabase {
public:
    using TTestRegisteredDatabase::TTestRegisteredDatabase;
    void DropDatabase() override { ++Drops; }
    int Drops = 0;
};

// An editor with unsaved changes
class TModifiedEditor : public TTestEditor {
public:
    using TTestEditor::TTestEditor;
    bool IsObjectModified() override { return true; }
};

// A tool window that does not survive a refresh
class TToolWindow : public TfrmIBSForm {
public:
    using TfrmIBSForm::TfrmIBSForm;
    bool SurvivesRefreshFromDBNavigator() override { return false; }
};

class NavigatorCommandsTest : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        // Every kind's slot records its call; a table slot also opens a test editor, so a second
        // open can find it
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
            const auto type = TKLR_ObjectType(t);
            KLR_SetObjectEditorCreator(type, [this, type](const TObjectEditorRequest& r) -> TfrmIBSEditorForm* {
                const bool createNew = r.Open == TEditorOpen::New;
                opened.push_back({type, createNew, r.Object ? r.Object->GetName() : QString(),
                                  r.Focus.Relation ? r.Focus.Relation->GetName() : QString(), r.Focus.SystemTables,
                                  r.List != nullptr});
                auto* owner = qobject_cast<TfrmNavigator*>(r.Focus.Owner);
                if (type == otTable && !createNew && r.Object && !r.Focus.SystemTables && owner) {
                    auto* so = Supports<IKLR_SchemaObject>(r.Object);
                    auto* e = KLR_CreateForm<TTestEditor>(owner, int(TfrmIBSEditorForm::ekTable), so->GetQualifiedName());
                    e->SetConnection(owner->GetConnection());
                    main->AddMDIChild(e);
                    return e;
                }
                return nullptr;
            });
        }
        TfrmDatabaseNavigator::CommandSlots() = {};
        TfrmDatabaseNavigator::CommandSlots().ExportRelation = [this](TfrmDatabaseNavigator*, const QString& sql, const QString& name,
                                                                     IKLR_Schema* schema) {
            exported << sql << name << (schema ? schema->GetName() : QString());
        };
    }
    void TearDown() override {
        for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) KLR_SetObjectEditorCreator(TKLR_ObjectType(t), nullptr);
        TfrmDatabaseNavigator::CommandSlots() = {};
        NavigatorTest::TearDown();
    }
    TfrmDatabaseNavigator* OpenOn(klrtest::TFirebirdFixtureDatabase& db, klrtest::TTestRegisteredDatabase* entry = nullptr) {
        if (!entry) {
            m_entries.push_back(Entry(QStringLiteral("navcmd")));
            entry = m_entries.back().get();
        }
        std::unique_ptr<TKLR_Connection> c = db.Connect();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), entry, c.release());
        main->AddMDIChild(n);
        n->tvstDatabase->resize(400, 600);
        return n;
    }
    static TNavTreeNode* Path(TfrmDatabaseNavigator* n, const QStringList& captions) {
        TNavTreeNode* node = n->TreeModel()->Root(0);
        for (const QString& caption : captions) {
            n->ExpandNode(node);
            TNavTreeNode* next = n->ChildByCaption(node, caption);
            if (!next) {
                QStringList there;
                for (int i = 0; i < node->ChildCount(); ++i) there << node->Child(i)->Data.Caption;
                ADD_FAILURE() << "no node " << caption.toStdString() << " below " << node->Data.Caption.toStdString() << ": "
                              << there.join(QStringLiteral(", ")).toStdString();
                return nullptr;
            }
            node = next;
        }
        return node;
    }
    static void Focus(TfrmDatabaseNavigator* n, TNavTreeNode* node) { n->tvstDatabase->SetFocusedNode(node); }
    // Answers every question with the results in order, writing each question down
    void Answer(std::vector<int> results) {
        auto queue = std::make_shared<std::deque<int>>(results.begin(), results.end());
        strict.SetHandler([this, queue](const KPromptRequest& r) {
            asked << r.text;
            KPromptAnswer a;
            a.result = queue->empty() ? mrCancel : queue->front();
            if (!queue->empty()) queue->pop_front();
            return a;
        });
    }
    static int Count(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c));
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
        d->SetTransaction(t.get());
        t->StartTransaction();
        KStringList lines;
        lines.SetText(sql);
        d->SetSQL(lines);
        d->Open();
        const int n = d->GetFieldAsString(0).toInt();
        d->Close();
        t->Commit();
        return n;
    }
    klrtest::TFirebirdFixtureDatabase& Scratch() {
        if (!m_scratch) m_scratch = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("navcmd"));
        return *m_scratch;
    }

    std::vector<TOpened> opened;
    QStringList exported;
    QStringList asked;
    std::vector<std::unique_ptr<klrtest::TTestRegisteredDatabase>> m_entries;
    std::unique_ptr<klrtest::TFirebirdFixtureDatabase> m_scratch;
};

}  // namespace

TEST_F(NavigatorCommandsTest, OpeningANodeCallsItsKindsSlotWithTheRowsArguments) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    struct TCase {
        QStringList path;
        TKLR_ObjectType type;
        QString object, relation;
        bool systemTables;
    };
    const TCase cases[] = {
        {{"Tables"}, otTable, "", "", false},
        {{"System Tables"}, otTable, "", "", true},
        {{"Tables", "DEPT", "Fields", "NAME"}, otTable, "DEPT", "", false},
        {{"Views", "V_DEPT"}, otView, "V_DEPT", "", false},
        {{"Procedures", "P_BUMP"}, otStoredProcedure, "P_BUMP", "", false},
        {{"Triggers", "T_DEPT_BI"}, otTrigger, "T_DEPT_BI", "DEPT", false},
        {{"Indices", "IX_ODD_QTY"}, otIndex, "IX_ODD_QTY", QString::fromUtf8("It's Ünïcødé"), false},
        {{"Domains", "D_NAME"}, otDomain, "D_NAME", "", false},
        {{"Exceptions", "E_STOP"}, otException, "E_STOP", "", false},
        {{"Tables", QString::fromUtf8("It's Ünïcødé")}, otTable, QString::fromUtf8("It's Ünïcødé"), "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        opened.clear();
        TNavTreeNode* node = Path(n, c.path);
        ASSERT_NE(node, nullptr);
        Focus(n, node);
        n->tvDatabaseDblClick(true);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].type, c.type);
        EXPECT_FALSE(opened[0].createNew);
        EXPECT_EQ(opened[0].object, c.object);
        EXPECT_EQ(opened[0].relation, c.relation);
        EXPECT_EQ(opened[0].systemTables, c.systemTables);
        EXPECT_TRUE(opened[0].schemaList);
    }
    // DEPT's editor is open now (from its column): a second double click brings it forward
    opened.clear();
    Focus(n, Path(n, {"Tables", "DEPT"}));
    n->tvDatabaseDblClick(true);
    EXPECT_TRUE(opened.empty()) << "the open editor came forward, no second one";
    // A system table always gets a new editor
    TNavTreeNode* sys = Path(n, {"System Tables"});
    n->ExpandNode(sys);
    ASSERT_GT(sys->ChildCount(), 0);
    for (int round = 0; round < 2; ++round) {
        Focus(n, sys->Child(0));
        n->tvDatabaseDblClick(true);
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].systemTables && opened[1].systemTables);
}

TEST_F(NavigatorCommandsTest, NewFollowsTheFirstRuleThatHolds) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    struct TCase {
        QStringList path;
        TKLR_ObjectType type;  // otUnknown: nothing opens
        QString relation;
    };
    const TCase cases[] = {
        {{"Tables", "DEPT", "Fields", "NAME"}, otTable, ""},
        {{"Tables"}, otTable, ""},
        {{"Tables", "DEPT", "Indices"}, otIndex, "DEPT"},
        {{"Tables", "DEPT", "Triggers"}, otTrigger, "DEPT"},
        {{"Tables", "DEPT", "Triggers", "T_DEPT_BI"}, otTrigger, "DEPT"},
        {{"Indices", "IX_ODD_QTY"}, otIndex, QString::fromUtf8("It's Ünïcødé")},
        {{"Tables", "DEPT", "Constraints"}, otConstraint, "DEPT"},
        {{"Views", "V_DEPT"}, otView, ""},
        {{"Procedures"}, otStoredProcedure, ""},
        {{"Domains", "D_NAME"}, otDomain, ""},
        {{"Exceptions"}, otException, ""},
        {{"Triggers"}, otUnknown, ""},  // the schema's triggers: no relation, nothing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        opened.clear();
        TNavTreeNode* node = Path(n, c.path);
        ASSERT_NE(node, nullptr);
        Focus(n, node);
        n->aNewObjectExecute();
        if (c.type == otUnknown) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].type, c.type);
        EXPECT_TRUE(opened[0].createNew);
        EXPECT_EQ(opened[0].relation, c.relation);
    }
    // No focused node: nothing
    opened.clear();
    Focus(n, nullptr);
    n->aNewObjectExecute();
    EXPECT_TRUE(opened.empty());
}

TEST_F(NavigatorCommandsTest, RefreshFromTheDatabaseAsksEveryQuestionAndAnyRefusalCancels) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    struct TCase {
        int grant, tools, editors;
        bool refreshed;
    };
    const TCase cases[] = {
        {mrNo, mrYes, mrYes, false},
        {mrYes, mrNo, mrYes, false},
        {mrYes, mrYes, mrNo, false},
        {mrYes, mrYes, mrYes, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.grant << c.tools << c.editors);
        // A grant manager, a tool window and an editor with unsaved changes
        TfrmDatabaseNavigator::ToolSlots().CreateGrantManager = [](TfrmDatabaseNavigator* owner) -> QWidget* {
            return KLR_CreateForm<TToolWindow>(owner);
        };
        n->ShowGrantManager();
        auto* tool = KLR_CreateForm<TToolWindow>(n);
        n->InsertOwnedWindow(tool);
        auto* editor = KLR_CreateForm<TModifiedEditor>(n, int(TfrmIBSEditorForm::ekTable), QStringLiteral("X"));
        main->AddMDIChild(editor);
        Focus(n, Path(n, {"Tables"}));
        TNavTreeNode* before = n->TreeModel()->Root(0);
        asked.clear();
        Answer({c.grant, c.tools, c.editors});
        n->aRefreshFromDBExecute();
        EXPECT_EQ(asked.size(), 3) << "every question is asked";
        EXPECT_EQ(n->TreeModel()->Root(0) != before, c.refreshed);
        delete editor;
        for (QWidget* w : n->ToolWindows()) delete w;
        TfrmDatabaseNavigator::ToolSlots().CreateGrantManager = nullptr;
        WaitForJobs();
    }
}

TEST_F(NavigatorCommandsTest, RefreshShowsATableMadeElsewhereAndRefreshFromMemoryReadsNothing) {
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    ASSERT_NE(Path(n, {"Tables", "DEPT"}), nullptr);
    // From memory: nothing reaches the server
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    ASSERT_NE(monitor, nullptr);
    int prepares = 0;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) {
        if (item.contains(QLatin1String("Prepare"))) ++prepares;
    };
    n->aRefreshFromMemExecute();
    ASSERT_NE(Path(n, {"Tables", "DEPT"}), nullptr);
    EXPECT_EQ(prepares, 0);
    monitor.reset();
    // A table made on a second connection shows after a refresh from the database
    std::unique_ptr<TKLR_Connection> other = Scratch().Connect();
    klrtest::RunScript(other.get(), QStringLiteral("CREATE TABLE MADE_ELSEWHERE (ID INTEGER);"));
    other->Disconnect();
    n->aRefreshFromDBExecute();
    n->ExpandNode(Path(n, {"Tables"}));
    EXPECT_NE(n->ChildByCaption(Path(n, {"Tables"}), QStringLiteral("MADE_ELSEWHERE")), nullptr);
}

TEST_F(NavigatorCommandsTest, CopyDDLPutsExactlyTheTextOnTheClipboardAndTheSettingShowsTheOptions) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    TNavTreeNode* dept = Path(n, {"Tables", "DEPT"});
    ASSERT_NE(dept, nullptr);
    // What the extraction gives for the table with the command's options
    TMetadataSelection lists{};
    InitLists(lists);
    AddObjectToExtract(dept->Data.SchemaObject, lists);
    std::unique_ptr<KStringList> expected =
        ExtractDDL(n->GetDefaultSchema(), {meoSetGenerator, meoObjectDescription, meoScript, meoPrimaryKeyConstraint, meoNoSchema},
                   lists, nullptr, false);
    FreeLists(lists);
    ASSERT_TRUE(expected && expected->Count() > 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Focus(n, Path(n, {"Tables", "DEPT", "Fields", "NAME"}));  // a column stands for its table
    n->aExtractDDLExecute(n->aCopyDDL);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected->Text());
    for (QWidget* w : n->OwnedWindows()) EXPECT_EQ(qobject_cast<TfrmEditSQL*>(w), nullptr) << "no SQL editor was made";
    // With "NavExtractDDLShowOptions" on the options dialog asks; Cancel copies nothing
    main->Settings->SettingByName(QStringLiteral("NavExtractDDLShowOptions")).SetAsBoolean(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList dialogs;
    strict.SetHandler([&](const KPromptRequest& r) {
        dialogs << (r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : r.text);
        return KPromptAnswer{};
    });
    n->aExtractDDLExecute(n->aCopyDDL);
    main->Settings->SettingByName(QStringLiteral("NavExtractDDLShowOptions")).SetAsBoolean(false);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TfrmExtractOptions")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(NavigatorCommandsTest, ExtractDDLAppendsToTheScriptPage) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    TSQLEditorCreatorScope slot(KLR_CreateSQLEditor);
    TfrmEditSQL* editor = n->GetSQLEditor();
    ASSERT_NE(editor, nullptr);
    editor->ScriptLines()->Add(QStringLiteral("-- kept"));
    TfrmMain::ProcessMessages();
    Focus(n, Path(n, {"Exceptions", "E_STOP"}));
    n->aExtractDDLExecute(n->aExtractDDL);
    TfrmMain::ProcessMessages();
    const QString script = editor->ScriptLines()->Text();
    EXPECT_TRUE(script.startsWith(QStringLiteral("-- kept"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("E_STOP"))) << script.toStdString();
}

TEST_F(NavigatorCommandsTest, ExportNamesTheRelationQualifiedAndDelimited) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    TNavTreeNode* odd = Path(n, {"Tables", QString::fromUtf8("It's Ünïcødé")});
    ASSERT_NE(odd, nullptr);
    auto* relation = Supports<IKLR_Relation>(odd->Data.SchemaObject);
    for (TNavTreeNode* node : {odd, Path(n, {"Tables", QString::fromUtf8("It's Ünïcødé"), "Fields", "QTY"})}) {
        exported.clear();
        Focus(n, node);
        n->aExportDataExecute();
        ASSERT_EQ(exported.size(), 3);
        EXPECT_EQ(exported[0], QStringLiteral("select * from ") + relation->GetQualifiedDelimitedName() + QStringLiteral("\r\n") +
                                   GetQuickBrowseOrderBy(relation));
        EXPECT_TRUE(exported[0].contains(QString::fromUtf8("\"It's Ünïcødé\""))) << exported[0].toStdString();
        EXPECT_EQ(exported[1], relation->GetDelimitedName());
        EXPECT_EQ(exported[2], relation->GetSchema()->GetName());
    }
    exported.clear();
    Focus(n, nullptr);
    n->aExportDataExecute();
    EXPECT_TRUE(exported.isEmpty());
}

TEST_F(NavigatorCommandsTest, DropFromAColumnDropsTheTableRecordsItAndFocusesThePreviousSibling) {
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    {
        std::unique_ptr<TKLR_Connection> c = Scratch().Connect();
        klrtest::RunScript(c.get(), QStringLiteral("CREATE TABLE AAA_FIRST (ID INTEGER); CREATE TABLE DROP_ME (ID INTEGER, N INTEGER);"));
        c->Disconnect();
    }
    n->aRefreshFromDBExecute();
    Answer({mrYes});
    n->aRecordStatementsExecute();
    ASSERT_TRUE(n->aRecordStatements->isChecked());
    asked.clear();
    TNavTreeNode* tables = Path(n, {"Tables"});
    TNavTreeNode* dropMe = Path(n, {"Tables", "DROP_ME"});
    ASSERT_NE(dropMe, nullptr);
    TNavTreeNode* previous = dropMe->PrevSibling();
    ASSERT_NE(previous, nullptr);
    const QString dropSQL = Supports<IKLR_Dropable>(dropMe->Data.SchemaObject)->GetDropSQL();
    Focus(n, Path(n, {"Tables", "DROP_ME", "Fields", "N"}));
    Answer({mrYes});
    n->aDropItemExecute();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("DROP_ME"))) << asked[0].toStdString();
    std::unique_ptr<TKLR_Connection> second = Scratch().Connect();
    EXPECT_EQ(Count(second.get(), QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'DROP_ME'")), 0);
    EXPECT_EQ(n->ChildByCaption(tables, QStringLiteral("DROP_ME")), nullptr);
    EXPECT_EQ(n->tvstDatabase->FocusedNode(), previous);
    // Exactly the statement (after the recorder's terminator line)
    QStringList recorded;
    const KStringList statements = RecorderManager()->StatementList(n->GetConnection());
    for (const QString& line : statements.Lines())
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("SET TERM"))) recorded << line;
    ASSERT_EQ(recorded.size(), 1) << recorded.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(recorded[0].startsWith(dropSQL.trimmed())) << recorded[0].toStdString();
    EXPECT_LE(recorded[0].size(), dropSQL.trimmed().size() + 2);
    EXPECT_EQ(n->DroppedObjectCount(), 1);
}

TEST_F(NavigatorCommandsTest, ARefusedDropAndAnEndedAttachmentRollBackAndChangeNothing) {
    TfrmDatabaseNavigator* n = OpenOn(Scratch());
    RecorderManager()->ClearRecorder(n->GetConnection());
    // DEPT is referenced by a foreign key
    TNavTreeNode* dept = Path(n, {"Tables", "DEPT"});
    ASSERT_NE(dept, nullptr);
    Focus(n, dept);
    Answer({mrYes, mrOk});
    n->aDropItemExecute();
    ASSERT_EQ(asked.size(), 2) << "the question, then the server's message";
    EXPECT_NE(n->ChildByCaption(Path(n, {"Tables"}), QStringLiteral("DEPT")), nullptr);
    EXPECT_NE(n->GetDefaultSchema()->GetTables()->ByName(QStringLiteral("DEPT"), QString(), false), nullptr);
    EXPECT_FALSE(n->GetTransaction()->GetInTransaction());
    EXPECT_EQ(RecorderManager()->StatementList(n->GetConnection()).Count(), 0);
    EXPECT_EQ(n->DroppedObjectCount(), 0);
    // The attachment ended from a second connection
    TNavTreeNode* exc = Path(n, {"Exceptions", "E_STOP"});
    ASSERT_NE(exc, nullptr);
    std::unique_ptr<TKLR_Connection> second = Scratch().Connect();
    klrtest::RunScript(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection;"));
    Focus(n, exc);
    asked.clear();
    Answer({mrYes, mrOk});
    n->aDropItemExecute();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(Count(second.get(), QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = 'E_STOP'")), 1);
    EXPECT_NE(n->ChildByCaption(Path(n, {"Exceptions"}), QStringLiteral("E_STOP")), nullptr);
    EXPECT_EQ(RecorderManager()->StatementList(n->GetConnection()).Count(), 0);
}

TEST_F(NavigatorCommandsTest, DropOnAFolderBelowTheSchemaAndOnASystemRoleSendsNothing) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    ASSERT_NE(monitor, nullptr);
    int executes = 0;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) {
        if (item.contains(QLatin1String("DROP"), Qt::CaseInsensitive)) ++executes;
    };
    // A folder right below the schema stands for nothing: no question (the strict prompter)
    Focus(n, Path(n, {"Tables"}));
    n->aDropItemExecute();
    EXPECT_FALSE(n->isHidden());
    // No focused node
    Focus(n, nullptr);
    n->aDropItemExecute();
    // RDB$ADMIN is refused with the warning
    TNavTreeNode* roles = nullptr;
    for (int i = 0; i < n->TreeModel()->RootCount() && !roles; ++i) {
        TNavTreeNode* root = n->TreeModel()->Root(i);
        n->ExpandNode(root);
        roles = n->ChildByCaption(root, QStringLiteral("Roles"));
    }
    ASSERT_NE(roles, nullptr);
    n->ExpandNode(roles);
    TNavTreeNode* admin = n->ChildByCaption(roles, QStringLiteral("RDB$ADMIN"));
    ASSERT_NE(admin, nullptr);
    Focus(n, admin);
    Answer({mrOk});
    n->aDropItemExecute();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Role \"RDB$ADMIN\" is a system defined role and cannot be dropped."));
    EXPECT_EQ(executes, 0);
}

TEST_F(NavigatorCommandsTest, DroppingTheSchemaNodeDropsTheDatabaseAndClosesTheNavigator) {
    auto db = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("navdropdb"));
    const QString file = db->File;
    TDropCountingDatabase entry(QStringLiteral("navdropdb"));
    entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
    entry.SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("0"));
    QPointer<TfrmDatabaseNavigator> n = OpenOn(*db, &entry);
    Focus(n, n->TreeModel()->Root(0));
    // No: nothing happens
    Answer({mrNo});
    n->aDropItemExecute();
    EXPECT_TRUE(QFileInfo::exists(file));
    asked.clear();
    Answer({mrYes});
    n->aDropItemExecute();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("navdropdb"))) << asked[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(entry.Drops, 1);
    EXPECT_TRUE(WaitGone(n.data()));
    db->File.clear();  // the fixture has nothing left to drop
}

TEST_F(NavigatorCommandsTest, FindMatchesALowerCasePrefixInTheTypesFolderAndKeepsTheFocusOtherwise) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    auto search = [&](TKLR_ObjectType type, const QString& text) {
        strict.SetHandler([&, type, text](const KPromptRequest& r) {
            auto* d = qobject_cast<TfrmSearchNavigator*>(r.dialog);
            KPromptAnswer a;
            if (!d) return a;
            d->cbObjectType->setCurrentIndex(d->cbObjectType->findData(int(type)));
            d->edSearchFor->setEditText(text);
            a.result = mrOk;
            return a;
        });
        n->aFindObjectExecute();
    };
    TNavTreeNode* start = Path(n, {"Views"});
    Focus(n, start);
    search(otTable, QStringLiteral("de"));
    ASSERT_NE(n->tvstDatabase->FocusedNode(), nullptr);
    EXPECT_EQ(n->tvstDatabase->FocusedNode()->Data.Caption, QStringLiteral("DEPT"));
    // V_DEPT is a view: not found among the tables, the focus stays
    Focus(n, start);
    search(otTable, QStringLiteral("v_"));
    EXPECT_EQ(n->tvstDatabase->FocusedNode(), start);
    // Blanks only: nothing
    search(otTable, QStringLiteral("   "));
    EXPECT_EQ(n->tvstDatabase->FocusedNode(), start);
    // Constraints through their groups
    search(otConstraint, QStringLiteral("fk_odd"));
    ASSERT_NE(n->tvstDatabase->FocusedNode(), nullptr);
    EXPECT_EQ(n->tvstDatabase->FocusedNode()->Data.Caption, QStringLiteral("FK_ODD_DEPT"));
    Focus(n, start);
    search(otConstraint, QStringLiteral("ck_odd"));
    ASSERT_NE(n->tvstDatabase->FocusedNode(), nullptr);
    EXPECT_EQ(n->tvstDatabase->FocusedNode()->Data.Caption, QStringLiteral("CK_ODD_PRICE"));
}

TEST_F(NavigatorCommandsTest, TheSearchDialogOffersTheSchemasKindsSortedWithTheProposedOneSelected) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    IKLR_Schema* schema = n->GetDefaultSchema();
    std::unique_ptr<TfrmSearchNavigator> d(KLR_CreateForm<TfrmSearchNavigator>(n, schema, otView));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Search Database Navigator"));
    EXPECT_EQ(d->SelectedObjectType(), otView);
    EXPECT_TRUE(d->btnSearch->isDefault());
    QStringList names;
    for (int i = 0; i < d->cbObjectType->count(); ++i) names << d->cbObjectType->itemText(i);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(schema->ObjectTypeToString(otTable, false)));
    // A kind the schema does not support selects the first item
    std::unique_ptr<TfrmSearchNavigator> other(KLR_CreateForm<TfrmSearchNavigator>(n, schema, otJavaSource));
    EXPECT_EQ(other->cbObjectType->currentIndex(), 0);
}

TEST_F(NavigatorCommandsTest, TheRenameDialogsOKFollowsTheNameAndItsCase) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    auto* dept = Supports<IKLR_SchemaObject>(Path(n, {"Tables", "DEPT"})->Data.SchemaObject);
    auto* domain = Supports<IKLR_SchemaObject>(Path(n, {"Domains", "D_NAME"})->Data.SchemaObject);
    std::unique_ptr<TfrmRenameObjectNewName> d(KLR_CreateForm<TfrmRenameObjectNewName>(nullptr));
    d->Prepare(dept);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Rename Object"));
    EXPECT_EQ(d->edObject->text(), QStringLiteral("DEPT"));
    EXPECT_FALSE(d->btnOK->isEnabled());
    struct TCase {
        QString typed;
        bool ok;
    } cases[] = {{"DEPT", false}, {"Dept", true}, {"   ", false}, {"", false}, {" DEPT2 ", true}};
    for (const TCase& c : cases) {
        d->edNewName->setText(c.typed);
        EXPECT_EQ(d->btnOK->isEnabled(), c.ok) << c.typed.toStdString();
    }
    // Upper case only: typed lower case shows upper
    std::unique_ptr<TfrmRenameObjectNewName> upper(KLR_CreateForm<TfrmRenameObjectNewName>(nullptr));
    upper->SetNameRules(true, 31);
    upper->Prepare(dept);
    upper->edNewName->clear();
    QTest::keyClicks(upper->edNewName, QStringLiteral("dept_x"));
    EXPECT_EQ(upper->edNewName->text(), QStringLiteral("DEPT_X"));
    EXPECT_EQ(upper->edNewName->maxLength(), 31);
    // A table lists its dependents; an object without dependency support gets the shorter dialog
    EXPECT_NE(d->frmDependencies, nullptr);
    if (!Supports<IKLR_Dependable>(domain)) {
        std::unique_ptr<TfrmRenameObjectNewName> shorter(KLR_CreateForm<TfrmRenameObjectNewName>(nullptr));
        shorter->Prepare(domain);
        EXPECT_FALSE(shorter->pnlDependencies->isVisibleTo(shorter.get()));
    }
}

TEST_F(NavigatorCommandsTest, RenameAsksAndCancelOrBlanksRenameNothing) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    TNavTreeNode* dept = Path(n, {"Tables", "DEPT"});
    Focus(n, dept);
    // Cancel: nothing
    Answer({mrCancel});
    n->aRenameObjectExecute();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(dept->Data.SchemaObject->GetName(), QStringLiteral("DEPT"));
    // A Firebird schema has no renamer: OK with a new name reaches the factory's error, shown
    asked.clear();
    strict.SetHandler([&](const KPromptRequest& r) {
        asked << r.text;
        KPromptAnswer a;
        if (auto* d = qobject_cast<TfrmRenameObjectNewName*>(r.dialog)) {
            d->edNewName->setText(QStringLiteral("DEPT2"));
            a.result = mrOk;
        } else {
            a.result = mrOk;
        }
        return a;
    });
    n->aRenameObjectExecute();
    EXPECT_EQ(asked.size(), 2) << "the dialog, then the error";
    EXPECT_EQ(dept->Data.SchemaObject->GetName(), QStringLiteral("DEPT"));
}

namespace {

// Objects of the fake module that can be dropped
class TDropableRole : public fake::TFakeRole, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TDropableRole)
    QString GetDropSQL() override { return QStringLiteral("DROP ROLE ") + GetName(); }
    bool GetCanDrop() override { return true; }
};

class TDropableSchema : public fake::TFakeSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TDropableSchema)

protected:
    void DoGetRoles() override {
        for (const QString& r : Catalog.roles) {
            auto* role = new TDropableRole;
            role->SetName(r);
            role->SetSchema(this);
            role->Loaded();
            List(lkRoles)->Add(role);
        }
    }
};

// The first node, depth first through expanded branches, whose object has the name
TNavTreeNode* FindObjectNode(TfrmDatabaseNavigator* n, TNavTreeNode* node, const QString& name, TKLR_ObjectType type) {
    if (node->Data.SchemaObject && node->Data.SchemaObject->GetName() == name && node->Data.SchemaObject->GetObjectType() == type)
        return node;
    if (node->Level() > 3) return nullptr;
    try {
        n->ExpandNode(node);
    } catch (...) {
        return nullptr;
    }
    for (int i = 0; i < node->ChildCount(); ++i)
        if (TNavTreeNode* found = FindObjectNode(n, node->Child(i), name, type)) return found;
    return nullptr;
}

}  // namespace

TEST_F(NavigatorCommandsTest, OnATypeFiveConnectionARoleDropsOutsideTheTransactionAndExportNamesTheOwner) {
    auto replay = klrreplay::KReplay::Install(ctMSSQL);
    replay->SetStrict(false);
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
    c->Connect();
    auto entry = Entry(QStringLiteral("replay"));
    TDropableSchema* schema = nullptr;
    entry->OnSession = [&](klrtest::TTestDatabaseSession* s) {
        s->Fill = [&](TKLR_InterfaceList* list) {
            schema = new TDropableSchema;
            schema->SetName(QStringLiteral("dbo"));
            schema->Options().MultipleSchemas = true;
            schema->Catalog.tables = {{QStringLiteral("ORDERS"), false, {QStringLiteral("ID")}, {}, QStringLiteral("sales")}};
            schema->Catalog.roles = {QStringLiteral("CLERKS")};
            list->Add(static_cast<IKLR_Schema*>(schema));
        };
    };
    TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), entry.get(), c.release());
    main->AddMDIChild(n);
    // The role
    TNavTreeNode* role = nullptr;
    for (int i = 0; i < n->TreeModel()->RootCount() && !role; ++i)
        role = FindObjectNode(n, n->TreeModel()->Root(i), QStringLiteral("CLERKS"), otRole);
    ASSERT_NE(role, nullptr);
    replay->ClearLog();
    Focus(n, role);
    Answer({mrYes});
    n->aDropItemExecute();
    EXPECT_EQ(replay->CallLines().filter(QStringLiteral("start")).size(), 0) << replay->CallLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(replay->CallLines().filter(QStringLiteral("commit")).size(), 0);
    EXPECT_EQ(replay->Statements(), QStringList{QStringLiteral("DROP ROLE CLERKS")});
    EXPECT_EQ(schema->GetRoles()->ByName(QStringLiteral("CLERKS"), QString(), false), nullptr);
    // The export statement names the table's owner
    TNavTreeNode* orders = nullptr;
    for (int i = 0; i < n->TreeModel()->RootCount() && !orders; ++i)
        orders = FindObjectNode(n, n->TreeModel()->Root(i), QStringLiteral("ORDERS"), otTable);
    ASSERT_NE(orders, nullptr);
    Focus(n, orders);
    n->aExportDataExecute();
    ASSERT_EQ(exported.size(), 3);
    EXPECT_TRUE(exported[0].startsWith(QStringLiteral("select * from "))) << exported[0].toStdString();
    EXPECT_TRUE(exported[0].contains(QStringLiteral("sales"))) << exported[0].toStdString();
    EXPECT_EQ(exported[2], QStringLiteral("dbo"));
    delete n;
    WaitForJobs();
}

namespace {

// A renamer that writes down what it was given, and raises when told to
class TTestRenamer : public TKLR_ObjectRenamer {
public:
    TTestRenamer() { ++Alive(); }
    ~TTestRenamer() override { --Alive(); }
    static int& Alive() { static int n = 0; return n; }
    static QStringList& Names() { static QStringList n; return n; }
    static bool& Raise() { static bool r = false; return r; }

protected:
    void ExecuteRenameObject(IKLR_SchemaObject*, const QString& newName) override {
        Names() << newName;
        if (Raise()) throw Exception(QStringLiteral("rename refused by the server"));
    }
};

// Answers 500/1 with a renamer, or with some other object
class TRenameFactory : public TSchemaGUIFactory {
public:
    bool WrongObject = false;
    TObject* GetGUIFunctionality(int category, int identifier) override {
        if (category != 500 || identifier != 1) return nullptr;
        if (WrongObject) return new TObject;
        return new TTestRenamer;
    }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return nullptr; }
};

IKLR_Schema* NoRenameSchema() { return nullptr; }

}  // namespace

TEST_F(NavigatorCommandsTest, RenamePassesTheNameAsTypedAndFreesTheRenamerOnEveryPath) {
    // A server type of its own, with the renaming factory
    TRenameFactory factory;
    RegisterSchemaClass(stMySQL, &NoRenameSchema);
    KLR_RegisterGUIFactory(stMySQL, &factory);
    // Schemas are not counted: the test owns it, and its objects go with it
    auto schema = std::make_unique<fake::TFakeSchema>();
    schema->Type = stMySQL;
    schema->Catalog.tables = {{QStringLiteral("ORDERS"), false, {QStringLiteral("ID")}}};
    auto* table = Supports<IKLR_SchemaObject>(schema->GetTables()->ByName(QStringLiteral("ORDERS"), QString(), false));
    ASSERT_NE(table, nullptr);
    TTestRenamer::Names().clear();
    TTestRenamer::Raise() = false;
    auto typeInto = [&](const QString& text) {
        strict.SetHandler([text](const KPromptRequest& r) {
            KPromptAnswer a;
            if (auto* d = qobject_cast<TfrmRenameObjectNewName*>(r.dialog)) {
                d->edNewName->setText(text);
                a.result = d->btnOK->isEnabled() ? mrOk : mrCancel;
            }
            return a;
        });
    };
    // Blanks around the name reach the renamer as typed
    typeInto(QStringLiteral(" ORDERS2 "));
    RenameObject(table, nullptr);
    EXPECT_EQ(TTestRenamer::Names(), QStringList{QStringLiteral(" ORDERS2 ")});
    EXPECT_EQ(TTestRenamer::Alive(), 0);
    // Blanks only: OK stays off, nothing is renamed
    typeInto(QStringLiteral("   "));
    RenameObject(table, nullptr);
    EXPECT_EQ(TTestRenamer::Names().size(), 1);
    // A renamer that raises: the error reaches the caller, the renamer is freed
    TTestRenamer::Raise() = true;
    EXPECT_THROW(RenameTo(table, QStringLiteral("OTHER")), std::exception);
    EXPECT_EQ(TTestRenamer::Alive(), 0);
    // A factory that answers something else: the assertion of the rename unit
    factory.WrongObject = true;
    try {
        RenameTo(table, QStringLiteral("OTHER"));
        ADD_FAILURE() << "no assertion failure";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("uRenameObjects"))) << e.what();
    }
    KLR_UnregisterGUIFactory(stMySQL, &factory);
    RegisterSchemaClass(stMySQL, nullptr);
}

TEST_F(NavigatorCommandsTest, DuplicateOpensTheCopyWhenAskedAndStopsOnABlankNameOrAFailedCopy) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    TNavTreeNode* exc = Path(n, {"Exceptions", "E_STOP"});
    ASSERT_NE(exc, nullptr);
    struct TCase {
        QString name;
        bool editFirst, copyMade;
        int answer;    // to "open the copy?" (0: not asked)
        bool opens;
    };
    const TCase cases[] = {
        {"E_COPY", true, true, 0, true},
        {"E_COPY", false, true, mrYes, true},
        {"E_COPY", false, true, mrNo, false},
        {"   ", true, true, 0, false},
        {"E_COPY", true, false, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name.toStdString() << c.editFirst << c.copyMade << c.answer);
        QString offeredSchema;
        bool offeredEdit = false;
        TfrmDatabaseNavigator::CommandSlots().GetNewObjectName = [&](IKLR_SchemaObject*, QString& name, QString& target, bool& edit) {
            offeredSchema = target;
            offeredEdit = edit;
            name = c.name;
            edit = c.editFirst;
            return true;
        };
        QStringList made;
        TfrmDatabaseNavigator::CommandSlots().CreateDuplicate = [&](const QString& name, IKLR_SchemaObject* object, IKLR_Database*,
                                                                    const QString&, bool, TKLR_Connection*) -> IKLR_BaseInterface* {
            made << name;
            return c.copyMade ? object : nullptr;
        };
        opened.clear();
        asked.clear();
        Focus(n, exc);
        Answer({c.answer});
        n->aDuplicateExecute();
        EXPECT_TRUE(offeredEdit) << "\"Edit object before saving\" starts checked";
        EXPECT_EQ(offeredSchema, n->GetDefaultSchema()->GetName());
        EXPECT_EQ(made.size(), c.name.trimmed().isEmpty() ? 0 : 1);
        EXPECT_EQ(asked.size(), c.answer ? 1 : 0);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
}

TEST_F(NavigatorCommandsTest, WithoutAFocusedNodeTheCommandsDoNothingButTheDatabaseExtraction) {
    TfrmDatabaseNavigator* n = OpenOn(Database());
    int extractions = 0;
    TfrmDatabaseNavigator::ToolSlots().ExtractMetadata = [&](TfrmDatabaseNavigator*, IKLR_Schema* schema) {
        EXPECT_EQ(schema, nullptr);
        ++extractions;
    };
    Focus(n, nullptr);
    n->aNewObjectExecute();
    n->aDuplicateExecute();
    n->aDropItemExecute();
    n->aRenameObjectExecute();
    n->aExportDataExecute();
    n->miBrowsedataTableClick();
    n->Counttablerows1Click();
    n->DeleteAllRows1Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(exported.isEmpty());
    EXPECT_EQ(strict.Count(), 0) << "nothing was asked";
    n->aExtractDDLExecute(n->aExtractDDL);
    EXPECT_EQ(extractions, 1);
    TfrmDatabaseNavigator::ToolSlots().ExtractMetadata = nullptr;
}
