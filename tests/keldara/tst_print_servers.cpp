// Printing from the navigator on the Firebird fixture: what each kind of focused node prints
// (through recording stand-ins for the three print calls), the one print window per navigator,
// moving objects between its lists, "Preview" with nothing chosen, a server without domains (the
// fake schema), a navigator without schemas, and a selection of two kinds printed to a PDF file.
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "FakeModule.h"
#include "SearchDupFixture.h"
#include "fPrintSelectObjects.h"
#include "uKLR_Exceptions.h"
#include "uNavTreeView.h"

using namespace navtest;

namespace {

class PrintTest : public SearchDupTest {
protected:
    void SetUp() override {
        SearchDupTest::SetUp();
        saved = PrintCalls();
        savedSlot = TfrmDatabaseNavigator::ToolSlots().CreatePrintSelection;
        KLR_InstallPrintSelection();
        PrintCalls().PrintObject = [this](TKLR_Report*, IKLR_Schema* s, IKLR_BaseInterface* o) {
            calls << QStringLiteral("object:") + o->GetName();
            schema = s;
        };
        PrintCalls().PrintList = [this](TKLR_Report*, IKLR_Schema* s, TKLR_InterfaceList* l) {
            calls << QStringLiteral("list:%1:%2").arg(int(l->ObjectType())).arg(l->Count());
            schema = s;
        };
        PrintCalls().PrintSelection = [this](TKLR_Report*, IKLR_Schema* s, TKLR_ObjectLists lists, const KStringList& options,
                                             TPrintMode mode) {
            QStringList chosen;
            for (int t = 0; t < KLR_OBJECT_TYPE_COUNT; ++t) {
                EXPECT_NE(lists[size_t(t)], nullptr) << "every kind has its list";
                for (int i = 0; lists[size_t(t)] && i < lists[size_t(t)]->Count(); ++i) chosen << lists[size_t(t)]->Get(i)->GetName();
            }
            calls << QStringLiteral("selection:%1:%2").arg(mode == pmPreview ? "preview" : "print", chosen.join(','));
            lastOptions = options.Lines();
            schema = s;
        };
    }
    void TearDown() override {
        PrintCalls() = saved;
        TfrmDatabaseNavigator::ToolSlots().CreatePrintSelection = savedSlot;
        SearchDupTest::TearDown();
    }
    static TNavTreeNode* Path(TfrmDatabaseNavigator* n, const QStringList& captions) {
        TNavTreeNode* node = n->TreeModel()->Root(0);
        for (const QString& caption : captions) {
            n->ExpandNode(node);
            node = n->ChildByCaption(node, caption);
            if (!node) {
                ADD_FAILURE() << "no node " << caption.toStdString();
                return nullptr;
            }
        }
        return node;
    }
    static TfrmPrintSelectObjects* PrintWindow(TfrmDatabaseNavigator* n) {
        TfrmPrintSelectObjects* found = nullptr;
        for (QWidget* w : n->OwnedWindows())
            if (auto* p = qobject_cast<TfrmPrintSelectObjects*>(w)) {
                EXPECT_EQ(found, nullptr) << "one print window per navigator";
                found = p;
            }
        return found;
    }
    static QStringList Names(QTreeWidget* tree) {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
        return out;
    }
    static QStringList Names(TKLR_InterfaceList* list) {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->GetName();
        return out;
    }

    TPrintCalls saved;
    std::function<QWidget*(TfrmDatabaseNavigator*)> savedSlot;
    QStringList calls;
    QStringList lastOptions;
    IKLR_Schema* schema = nullptr;
};

}  // namespace

TEST_F(PrintTest, ThePrintCommandPrintsWhatTheFocusedNodeStandsFor) {
    TfrmDatabaseNavigator* n = OpenOn();
    struct TCase {
        QStringList path;
        QString call;  // empty: nothing printed
        bool result;
    };
    const int indexCount = n->GetDefaultSchema()->GetIndices()->Count();
    const TCase cases[] = {
        {{"Tables", "DEPT"}, "object:DEPT", true},
        {{"Tables", "DEPT", "Fields"}, "object:DEPT", true},
        {{"Tables", "DEPT", "Fields", "NAME"}, "object:DEPT", true},
        {{"Indices"}, QStringLiteral("list:%1:%2").arg(int(otIndex)).arg(indexCount), true},
        {{"Procedures", "P_BUMP"}, "object:P_BUMP", true},
        {{"Constraints"}, "", false},
        {{"Constraints", "Primary Keys"}, "", false},
        {{}, "", true},  // the schema node: the print window
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        calls.clear();
        schema = nullptr;
        TNavTreeNode* node = Path(n, c.path);
        ASSERT_NE(node, nullptr);
        n->tvstDatabase->SetFocusedNode(node);
        EXPECT_EQ(n->PrintSelection(), c.result);
        EXPECT_EQ(calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        if (!c.call.isEmpty()) EXPECT_EQ(schema, n->GetDefaultSchema());
    }
    EXPECT_NE(PrintWindow(n), nullptr) << "the schema node opened the print window";
    // The navigator's "Print..." runs the same decisions
    calls.clear();
    n->tvstDatabase->SetFocusedNode(Path(n, {"Tables", "DEPT"}));
    n->aPrintList->trigger();
    EXPECT_EQ(calls, QStringList{QStringLiteral("object:DEPT")});
}

TEST_F(PrintTest, WithoutAFocusedNodeTheOneWindowComesForwardAndTheAnswerIsFalse) {
    TfrmDatabaseNavigator* n = OpenOn();
    n->tvstDatabase->SetFocusedNode(nullptr);
    EXPECT_FALSE(n->PrintSelection());
    TfrmPrintSelectObjects* w = PrintWindow(n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(n->GetActiveSchema(), n->GetDefaultSchema());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Print Metadata [searchdup]"));
    EXPECT_EQ(w->minimumWidth(), 627);
    EXPECT_FALSE(n->PrintSelection());
    main->FindAction(QStringLiteral("aToolsPrint"))->trigger();
    EXPECT_EQ(PrintWindow(n), w);
    EXPECT_TRUE(calls.isEmpty());
    // Closed, the navigator forgets it; the next call makes a new one
    QPointer<QWidget> gone(w);
    KLR_ContainerOf(w)->close();
    ASSERT_TRUE(WaitGone(gone));
    n->ShowPrintMetadata();
    EXPECT_NE(PrintWindow(n), nullptr);
}

TEST_F(PrintTest, EveryTableMovedRightAndBackLeavesBothListsAndTreesAsTheyWere) {
    TfrmDatabaseNavigator* n = OpenOn();
    n->ShowPrintMetadata();
    TfrmPrintSelectObjects* w = PrintWindow(n);
    ASSERT_NE(w, nullptr);
    // Firebird has domains: the window opens on them
    EXPECT_TRUE(w->btnDomains->isChecked());
    EXPECT_EQ(w->CurrentType(), otDomain);
    EXPECT_FALSE(w->btnModules->isVisible());
    EXPECT_FALSE(w->btnAliasses->isEnabled());
    EXPECT_TRUE(w->btnTables->isEnabled());
    EXPECT_EQ(w->btnProcedures->toolTip(), n->GetDefaultSchema()->ObjectTypeToString(otStoredProcedure, true));
    w->btnTables->trigger();
    EXPECT_EQ(w->CurrentType(), otTable);
    const QStringList startTree = Names(w->lvLeft);
    const QStringList startList = Names(w->AvailableList(otTable));
    ASSERT_TRUE(startTree.contains(QStringLiteral("DEPT")));
    ASSERT_TRUE(startTree.contains(QString::fromUtf8("It's Ünïcødé")));
    EXPECT_EQ(startTree.size(), startList.size());
    // One by double click, the rest with ">>"
    w->lvLeft->topLevelItem(0)->setSelected(true);
    w->AddSelected();
    EXPECT_EQ(Names(w->lvRight), QStringList{startTree[0]});
    EXPECT_EQ(Names(w->SelectedList(otTable)), QStringList{startTree[0]});
    w->btnAddAll->click();
    EXPECT_EQ(w->lvLeft->topLevelItemCount(), 0);
    EXPECT_EQ(w->AvailableList(otTable)->Count(), 0);
    EXPECT_EQ(w->SelectedList(otTable)->Count(), startList.size());
    // Another kind and back keeps the choice
    w->btnViews->trigger();
    EXPECT_EQ(w->lvRight->topLevelItemCount(), 0);
    w->btnTables->trigger();
    EXPECT_EQ(w->lvRight->topLevelItemCount(), startList.size());
    w->btnClear->click();
    QStringList tree = Names(w->lvLeft), list = Names(w->AvailableList(otTable));
    tree.sort();
    list.sort();
    QStringList startSortedTree = startTree, startSortedList = startList;
    startSortedTree.sort();
    startSortedList.sort();
    EXPECT_EQ(tree, startSortedTree);
    EXPECT_EQ(list, startSortedList);
    EXPECT_EQ(w->lvRight->topLevelItemCount(), 0);
    EXPECT_EQ(w->SelectedList(otTable)->Count(), 0);
    // "Preview" with nothing chosen still hands every list, empty, and the options
    w->btnPreview->trigger();
    EXPECT_EQ(calls, QStringList{QStringLiteral("selection:preview:")});
    EXPECT_EQ(schema, n->GetDefaultSchema());
    // Chosen objects of two kinds reach "Print"
    w->lvLeft->selectAll();
    w->AddSelected();
    w->btnProcedures->trigger();
    w->lvLeft->topLevelItem(0)->setSelected(true);
    w->AddSelected();
    calls.clear();
    w->btnPrint->trigger();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("selection:print:"))) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains(QStringLiteral("DEPT")));
}

TEST_F(PrintTest, AServerWithoutDomainsOpensOnTheTablesAndWithoutSchemasNoNavigatorOpens) {
    auto entry = Entry(QString());
    fake::TFakeSchema* fakeSchema = nullptr;
    entry->OnSession = [&](klrtest::TTestDatabaseSession* s) {
        s->Fill = [&](TKLR_InterfaceList* list) {
            fakeSchema = new fake::TFakeSchema;
            fakeSchema->SetName(QStringLiteral("FAKE"));
            fakeSchema->Options().UnsupportedTypes = {otDomain};
            fakeSchema->Catalog.tables = {{QStringLiteral("T_ONE"), false, {QStringLiteral("ID")}},
                                          {QStringLiteral("T_TWO"), false, {QStringLiteral("ID")}}};
            list->Add(static_cast<IKLR_Schema*>(fakeSchema));
        };
    };
    TfrmDatabaseNavigator* n = Open(entry.get());
    n->ShowPrintMetadata();
    TfrmPrintSelectObjects* w = PrintWindow(n);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->btnDomains->isEnabled());
    EXPECT_TRUE(w->btnTables->isChecked());
    EXPECT_EQ(w->CurrentType(), otTable);
    EXPECT_EQ(Names(w->lvLeft), (QStringList{"T_ONE", "T_TWO"}));
    // An entry without a name: the session's name
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Print Metadata [test session]"));
    delete n;
    WaitForJobs();

    // Without schemas there is no navigator to print from: it refuses to open, naming its unit
    auto empty = Entry();
    empty->OnSession = [](klrtest::TTestDatabaseSession* s) { s->Fill = [](TKLR_InterfaceList*) {}; };
    try {
        Open(empty.get());
        ADD_FAILURE() << "a navigator opened without schemas";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("fNavigator"))) << e.what();
    }
}

TEST_F(PrintTest, ASelectionOfTwoKindsIsPrintedToAPdfFileWithPages) {
    PrintCalls() = saved;
    const QString pdf = QDir(home->Path()).filePath(QStringLiteral("metadata.pdf"));
    int dialogs = 0;
    strict.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (auto* print = qobject_cast<QPrintDialog*>(r.dialog)) {
            ++dialogs;
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
        }
        return a;
    });
    TfrmDatabaseNavigator* n = OpenOn();
    n->ShowPrintMetadata();
    TfrmPrintSelectObjects* w = PrintWindow(n);
    ASSERT_NE(w, nullptr);
    w->btnTables->trigger();
    w->btnAddAll->click();
    w->btnExceptions->trigger();
    w->btnAddAll->click();
    w->btnPrintClick();
    EXPECT_EQ(dialogs, 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_GE(f.readAll().count(QByteArrayLiteral("/Type /Page\n")), 2);
}
