// The MySQL key and index pages in the table editor window on the main road: the real main
// window with the modules of the bin folder and a MySQL schema on a scratch database of the
// MariaDB test server. In the window on each stored table, driven by clicks on the pages: a
// primary key added to a table without one, a unique index, a full-text index on a MyISAM table,
// a prefix index on a TEXT column, a foreign key to a primary key with ON DELETE CASCADE and one
// to a unique key; each shown on the DDL page, saved and read back from the server as made; a
// stored index dropped, struck out in the list, gone after the save; a trigger BEFORE UPDATE whose
// body gets a column dropped on it as a declared variable.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "Editors/fEditTable.h"
#include "Editors/uShowObjectEditor.h"
#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "fMain.h"
#include "uEditorDropTexts.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uServerProjectManager.h"
#include "uKLR_StringList.h"
#include <QtWidgets/QMenu>

using klrroad::MainRoadTest;
using klrroad::TMainRoad;
using klrmytest::RowOf;
using klrmytest::TabIndex;

namespace {

// The tab widget holding a page of that caption
QTabWidget* TabsWith(QWidget* editor, const QString& caption) {
    for (QTabWidget* t : editor->findChildren<QTabWidget*>())
        if (TabIndex(t, caption) >= 0) return t;
    return nullptr;
}

QString ShowCreate(TKLR_Connection* c, const QString& table) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().Add(QStringLiteral("SHOW CREATE TABLE ") + table);
    q->Open();
    const QString text = q->GetFieldAsString(1);
    q->Close();
    return text;
}

struct FreeRoadSchema {
    void operator()(IKLR_Schema* s) const { FreeObject(s->GetImplementor()); }
};

class MyKeyPagesRoad : public MainRoadTest {
protected:
    void Open(const QString& db) {
        connection = klrmytest::NewServerConnection(db);
        connection->Connect();
        schema.reset(KLR_GetSchema(stMySQL));
        ASSERT_TRUE(schema) << "the MySQL module is not loaded";
        schema->SetConnection(connection.get());
        // Every question of the save answered yes
        road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
            if (r.kind != KPromptRequest::Message && r.kind != KPromptRequest::Confirmation) return false;
            a.result = (r.buttons & mbYes) ? mrYes : mrOk;
            return true;
        });
    }
    void TearDown() override {
        if (editor) delete editor.data();
        schema.reset();
        connection.reset();
        MainRoadTest::TearDown();
    }
    // The table editor on a stored table, on the objects tab of that caption
    void Edit(const QString& table, const QString& tab) {
        if (editor) {
            // saved before: closing asks nothing
            road.CloseMdiWindow(editor);
            ASSERT_TRUE(road.WaitFor([&] { return editor.isNull(); }, 5000));
        }
        auto* t = Supports<IKLR_Table>(schema->GetTables()->ByName(table, QString(), false));
        ASSERT_NE(t, nullptr) << table.toStdString();
        editor = KLR_Shown(TfrmEditTable::Create(road.Main(), schema.get(), nullptr, false, t));
        ASSERT_TRUE(road.WaitFor([&] { return editor && road.ShownInMdiArea(editor); }, 10000));
        // "Table Objects", then the tab of the objects' kind, clicked as a user does
        ClickTab(editor->pcTable, editor->pcTable->indexOf(editor->tsObjects));
        ClickTab(editor->pcTableObjects, TabIndex(editor->pcTableObjects, tab));
    }
    void ClickTab(QTabWidget* tabs, int at) {
        ASSERT_GE(at, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(at).center());
        ASSERT_TRUE(road.WaitFor([&] { return tabs->currentIndex() == at; }, 5000));
        road.Settle(50);
    }
    // Moves the column of that name to the chosen side with a double click
    void DoubleClickColumn(QTreeView* tree, const QString& name) {
        const int row = RowOf(tree, name);
        ASSERT_GE(row, 0) << name.toStdString();
        road.DoubleClick(tree, tree->model()->index(row, 0));
        road.Settle(20);
    }
    // The DDL page's text
    QString DDL() {
        QTabWidget* pages = TabsWith(editor, QStringLiteral("DDL"));
        const int ddlTab = TabIndex(pages, QStringLiteral("DDL"));
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier, pages->tabBar()->tabRect(ddlTab).center());
        road.WaitFor([&] { return pages->currentIndex() == ddlTab; }, 5000);
        road.Settle(50);
        QStringList texts;
        for (QsciScintilla* memo : pages->widget(ddlTab)->findChildren<QsciScintilla*>())
            if (memo->isVisible()) texts << memo->text();
        return texts.join(QLatin1Char('\n'));
    }
    // Saves and answers the table's definition as the server has it afterwards
    QString SaveAndRead(const QString& db, const QString& table) {
        road.ClearShown();
        EXPECT_TRUE(road.PressToolButton(editor, QStringLiteral("aSave")));
        QString created;
        EXPECT_TRUE(road.WaitFor([&] { return editor && !editor->IsModified(); }, 10000))
            << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
        created = ShowCreate(connection.get(), QStringLiteral("`") + db + QStringLiteral("`.`") + table + QStringLiteral("`"));
        return created;
    }
    template <class T = QWidget>
    T* Page(const char* name) {
        return editor->findChild<T*>(QLatin1String(name));
    }

    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<IKLR_Schema, FreeRoadSchema> schema;
    QPointer<TfrmEditTable> editor;
};

}  // namespace

TEST_F(MyKeyPagesRoad, KeysAndIndicesAreMadeOnThePagesOfTheTableEditorSavedAndReadBack) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myroadkeys_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    for (const char* sql : {
             "CREATE TABLE nokey (id INT NOT NULL, code CHAR(4) NOT NULL, note VARCHAR(20)) ENGINE=InnoDB",
             "CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, code CHAR(4) NOT NULL, UNIQUE KEY uq_code (code)) ENGINE=InnoDB",
             "CREATE TABLE docs (id INT NOT NULL PRIMARY KEY, title VARCHAR(40), body TEXT, KEY ix_body (body(10))) ENGINE=MyISAM",
             "CREATE TABLE child (id INT NOT NULL PRIMARY KEY, pid INT, pcode CHAR(4), other INT, other2 INT, KEY ix_old (other), "
             "CONSTRAINT fk_old FOREIGN KEY (other2) REFERENCES parent (id)) ENGINE=InnoDB",
         }) {
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(db);
        c->Connect();
        c->ExecuteDirect(QString::fromLatin1(sql));
    }
    Open(db);

    // A primary key of two columns on the table without one; the nullable column is refused
    Edit(QStringLiteral("nokey"), QStringLiteral("Constraints"));
    editor->NewConstraint(ctPrimaryKeyConstraint);
    auto* constraintPage = Page("frmMySQLEditorConstraintFrame");
    ASSERT_NE(constraintPage, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(constraintPage));
    auto* available = constraintPage->findChild<QTreeView*>(QStringLiteral("lbUniqueAvail"));
    auto* chosen = constraintPage->findChild<QTreeView*>(QStringLiteral("lbUniqueFields"));
    ASSERT_TRUE(available && chosen);
    ASSERT_TRUE(road.WaitFor([&] { return available->model()->rowCount() == 3; }, 5000));
    DoubleClickColumn(available, QStringLiteral("id"));
    DoubleClickColumn(available, QStringLiteral("code"));
    road.ClearShown();
    DoubleClickColumn(available, QStringLiteral("note"));
    EXPECT_TRUE(road.ShownTexts().join(QLatin1Char('\n')).contains(QStringLiteral("Nullable columns cannot be used in a primary key constraint.")))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(chosen->model()->rowCount(), 2);
    road.Picture(QStringLiteral("mysql-key-panel"));
    EXPECT_TRUE(DDL().contains(QStringLiteral("PRIMARY KEY"))) << qPrintable(DDL());
    QString created = SaveAndRead(db, QStringLiteral("nokey"));
    EXPECT_TRUE(created.contains(QStringLiteral("PRIMARY KEY (`id`,`code`)"))) << qPrintable(created);

    // On docs: a unique index, a full-text index and a prefix index on the TEXT column
    Edit(QStringLiteral("docs"), QStringLiteral("Indices"));
    auto* indexPage = Page("frmMySQLEditorIndexFrame");
    ASSERT_NE(indexPage, nullptr);
    auto* left = indexPage->findChild<QTreeView*>(QStringLiteral("lvLeft"));
    auto* unique = indexPage->findChild<QCheckBox*>(QStringLiteral("cbUnique"));
    auto* fullText = indexPage->findChild<QCheckBox*>(QStringLiteral("cbFullText"));
    ASSERT_TRUE(left && unique && fullText);
    struct NewIndex {
        const char* name;
        const char* column;
        QCheckBox* flag;
    } indices[] = {{"uq_title", "title", unique}, {"ft_body", "body", fullText}};
    for (const NewIndex& n : indices) {
        klrmytest::AnswerInput(road, QString::fromLatin1(n.name));
        editor->aIndexNewExecute();
        ASSERT_TRUE(road.WaitFor([&] { return RowOf(left, QStringLiteral("title")) >= 0; }, 5000));
        road.ClickWidget(n.flag);
        DoubleClickColumn(left, QString::fromLatin1(n.column));
    }
    // The stored prefix index: shown with its length, which a column added keeps
    auto* indexList = Page<QTreeWidget>("vtIndices");
    ASSERT_NE(indexList, nullptr);
    QTreeWidgetItem* prefixRow = nullptr;
    for (int i = 0; i < indexList->topLevelItemCount(); ++i)
        if (indexList->topLevelItem(i)->text(0).endsWith(QLatin1String("ix_body"))) prefixRow = indexList->topLevelItem(i);
    ASSERT_NE(prefixRow, nullptr);
    road.Click(indexList, indexList->indexFromItem(prefixRow));
    auto* right = indexPage->findChild<QTreeView*>(QStringLiteral("lvRight"));
    ASSERT_TRUE(road.WaitFor([&] { return RowOf(right, QStringLiteral("body(10)")) == 0; }, 5000));
    DoubleClickColumn(left, QStringLiteral("id"));
    EXPECT_EQ(RowOf(right, QStringLiteral("id")), 1);
    road.Picture(QStringLiteral("mysql-index-page"));
    const QString ddl = DDL();
    EXPECT_TRUE(ddl.contains(QStringLiteral("UNIQUE"))) << qPrintable(ddl);
    EXPECT_TRUE(ddl.contains(QStringLiteral("FULLTEXT"))) << qPrintable(ddl);
    created = SaveAndRead(db, QStringLiteral("docs"));
    EXPECT_TRUE(created.contains(QStringLiteral("UNIQUE KEY `uq_title` (`title`)"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("FULLTEXT KEY `ft_body` (`body`)"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("KEY `ix_body` (`body`(10),`id`)"))) << qPrintable(created);

    // On the child: a foreign key to the parent's primary key with ON DELETE CASCADE, one to its
    // unique key, and the stored index dropped
    Edit(QStringLiteral("child"), QStringLiteral("Constraints"));
    struct NewKey {
        const char* referring;
        const char* key;
        int onDelete;
        const char* rename;  // both would be FK_child_parent
    } keys[] = {{"pid", "parent.PRIMARY", 1, nullptr}, {"pcode", "uq_code", 0, "fk_code"}};
    for (const NewKey& k : keys) {
        editor->NewConstraint(ctForeignKeyConstraint);
        auto* page = Page("frmMySQLEditorConstraintFrame");
        auto* refTables = page->findChild<QComboBox*>(QStringLiteral("cbRefTables"));
        auto* refKeys = page->findChild<QComboBox*>(QStringLiteral("cbRefConstraints"));
        auto* refAvail = page->findChild<QListWidget*>(QStringLiteral("lbRefAvail"));
        auto* onDelete = page->findChild<QComboBox*>(QStringLiteral("cbOnDelete"));
        ASSERT_TRUE(refTables && refKeys && refAvail && onDelete);
        ASSERT_TRUE(road.WaitFor([&] { return refTables->isVisible() && refTables->isEnabled(); }, 5000));
        EXPECT_LT(refTables->findText(QStringLiteral("docs")), 0);  // MyISAM
        refTables->setCurrentIndex(refTables->findText(QStringLiteral("parent")));
        emit refTables->activated(refTables->currentIndex());
        const int keyItem = refKeys->findText(QString::fromLatin1(k.key));
        ASSERT_GE(keyItem, 0) << k.key;
        refKeys->setCurrentIndex(keyItem);
        emit refKeys->activated(keyItem);
        const QList<QListWidgetItem*> found = refAvail->findItems(QString::fromLatin1(k.referring), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        road.DoubleClick(refAvail, refAvail->indexFromItem(found[0]));
        onDelete->setCurrentIndex(k.onDelete);
        emit onDelete->activated(k.onDelete);
        road.Settle(20);
        if (k.rename) {
            klrmytest::AnswerInput(road, QString::fromLatin1(k.rename));
            editor->aConstraintRenameExecute();
        }
    }
    road.Picture(QStringLiteral("mysql-foreign-key"));
    // The stored foreign key dropped: struck out among the new ones, drawn bold
    auto* constraintList = Page<QTreeWidget>("vtConstraints");
    ASSERT_NE(constraintList, nullptr);
    QTreeWidgetItem* oldKey = nullptr;
    for (int i = 0; i < constraintList->topLevelItemCount(); ++i)
        if (constraintList->topLevelItem(i)->text(0).endsWith(QLatin1String("fk_old"))) oldKey = constraintList->topLevelItem(i);
    ASSERT_NE(oldKey, nullptr);
    road.Click(constraintList, constraintList->indexFromItem(oldKey));
    editor->aConstraintDropExecute();
    EXPECT_TRUE(oldKey->font(0).strikeOut());
    EXPECT_TRUE(constraintList->topLevelItem(constraintList->topLevelItemCount() - 1)->font(0).bold());
    road.Picture(QStringLiteral("mysql-constraint-list"));
    // The stored index, on the indices tab of the same window: struck out in the list
    ClickTab(editor->pcTable, editor->pcTable->indexOf(editor->tsObjects));
    ClickTab(editor->pcTableObjects, TabIndex(editor->pcTableObjects, QStringLiteral("Indices")));
    auto* childIndices = Page<QTreeWidget>("vtIndices");
    QTreeWidgetItem* oldRow = nullptr;
    for (int i = 0; i < childIndices->topLevelItemCount(); ++i)
        if (childIndices->topLevelItem(i)->text(0).endsWith(QLatin1String("ix_old"))) oldRow = childIndices->topLevelItem(i);
    ASSERT_NE(oldRow, nullptr);
    road.Click(childIndices, childIndices->indexFromItem(oldRow));
    editor->aIndexDropExecute();
    EXPECT_TRUE(oldRow->font(0).strikeOut());
    // and a new one beside it, bold
    klrmytest::AnswerInput(road, QStringLiteral("ix_new"));
    editor->aIndexNewExecute();
    auto* childLeft = Page("frmMySQLEditorIndexFrame")->findChild<QTreeView*>(QStringLiteral("lvLeft"));
    ASSERT_TRUE(road.WaitFor([&] { return RowOf(childLeft, QStringLiteral("other")) >= 0; }, 5000));
    DoubleClickColumn(childLeft, QStringLiteral("other"));
    EXPECT_TRUE(childIndices->topLevelItem(childIndices->topLevelItemCount() - 1)->font(0).bold());
    road.Picture(QStringLiteral("mysql-index-list"));
    const QString childDDL = DDL();
    EXPECT_TRUE(childDDL.contains(QStringLiteral("ON DELETE CASCADE"))) << qPrintable(childDDL);
    created = SaveAndRead(db, QStringLiteral("child"));
    EXPECT_TRUE(created.contains(QStringLiteral("FOREIGN KEY (`pid`) REFERENCES `parent` (`id`) ON DELETE CASCADE"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("CONSTRAINT `fk_code` FOREIGN KEY (`pcode`) REFERENCES `parent` (`code`)"))) << qPrintable(created);
    EXPECT_FALSE(created.contains(QStringLiteral("ix_old"))) << qPrintable(created);
    // (the index the server made for it stays)
    EXPECT_FALSE(created.contains(QStringLiteral("CONSTRAINT `fk_old`"))) << qPrintable(created);
    EXPECT_TRUE(created.contains(QStringLiteral("KEY `ix_new` (`other`)"))) << qPrintable(created);
    // Gone from the list after the save
    bool listed = false;
    for (int i = 0; i < childIndices->topLevelItemCount(); ++i) listed = listed || childIndices->topLevelItem(i)->text(0).endsWith(QLatin1String("ix_old"));
    EXPECT_FALSE(listed);

    // A trigger on the child, BEFORE UPDATE, its body typed and a column dropped on it as a
    // declared variable, saved and read back
    const int triggersTab = TabIndex(editor->pcTableObjects, QStringLiteral("Triggers"));
    ASSERT_GE(triggersTab, 0);
    ASSERT_TRUE(editor->pcTableObjects->isTabVisible(triggersTab));
    ASSERT_NE(editor->TriggerFrame(), nullptr);
    ClickTab(editor->pcTable, editor->pcTable->indexOf(editor->tsObjects));
    ClickTab(editor->pcTableObjects, triggersTab);
    klrmytest::AnswerInput(road, QStringLiteral("trg_child"));
    editor->aTriggerNewExecute();
    auto* triggerPage = Page("frmMySQLEditorTriggerFrame");
    ASSERT_NE(triggerPage, nullptr);
    road.WaitFor([&] { return bool(road.ShownInMainWindow(triggerPage)); }, 5000);
    ASSERT_TRUE(road.ShownInMainWindow(triggerPage)) << qPrintable(road.ShownTexts().join(QLatin1Char(10)));
    auto* timing = triggerPage->findChild<QGroupBox*>(QStringLiteral("rgTiming"));
    auto* operation = triggerPage->findChild<QGroupBox*>(QStringLiteral("rgOperation"));
    auto* memo = triggerPage->findChild<TSyntaxMemo*>(QStringLiteral("memTrigger"));
    auto* link = triggerPage->findChild<TSourceMemoLink*>();
    ASSERT_TRUE(timing && operation && memo && link);
    road.ClickWidget(timing->findChildren<QAbstractButton*>()[0]);    // before
    road.ClickWidget(operation->findChildren<QAbstractButton*>()[2]); // Update
    memo->setText(QStringLiteral("BEGIN\r\n  SET NEW.pcode = UPPER(NEW.pcode);\r\nEND"));
    memo->FlushTextChanged();
    auto* payload = new TEditorDragMimeData;
    payload->SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    IKLR_BaseInterface* other = editor->Table()->GetColumns()->ByName(QStringLiteral("other"), QString(), false);
    ASSERT_NE(other, nullptr);
    payload->Captions << QStringLiteral("other");
    payload->Objects.push_back(other);
    link->ChooseDropAction = [](const QPoint&) { return TSourceDropAction::Variables; };
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &dropped);
    delete payload;
    memo->FlushTextChanged();
    EXPECT_TRUE(memo->text().startsWith(QStringLiteral("BEGIN\r\nDECLARE "))) << qPrintable(memo->text());
    // (the column's type as the server holds it, its display width with it)
    EXPECT_TRUE(memo->text().contains(QStringLiteral(" Integer(11);\r\n  SET NEW.pcode"), Qt::CaseInsensitive)) << qPrintable(memo->text());
    road.Picture(QStringLiteral("mysql-trigger-page"));
    const QString triggerDDL = DDL();
    EXPECT_TRUE(triggerDDL.contains(QStringLiteral("BEFORE UPDATE"), Qt::CaseInsensitive)) << qPrintable(triggerDDL);
    SaveAndRead(db, QStringLiteral("child"));
    {
        std::unique_ptr<TKLR_Cursor> q(connection->NewCursor());
        q->GetSQL().Add(QStringLiteral("SELECT action_timing, event_manipulation, action_statement FROM information_schema.triggers "
                                       "WHERE trigger_schema = '") + db + QStringLiteral("' AND trigger_name = 'trg_child'"));
        q->Open();
        ASSERT_FALSE(q->GetEof());
        EXPECT_EQ(q->GetFieldAsString(0), "BEFORE");
        EXPECT_EQ(q->GetFieldAsString(1), "UPDATE");
        EXPECT_TRUE(q->GetFieldAsString(2).contains(QStringLiteral("DECLARE"))) << qPrintable(q->GetFieldAsString(2));
        q->Close();
    }
    road.CloseMdiWindow(editor);
    ASSERT_TRUE(road.WaitFor([&] { return editor.isNull(); }, 5000));
}

// The table editor reached as a user reaches it: the server registered, its database connected
// from the Enterprise Manager, the table double-clicked in the navigator; the stored foreign key to
// a unique key shown on the constraint page with its referred table and key, which cannot change
TEST_F(MainRoadTest, TheNavigatorOpensAMySQLTableWhoseStoredForeignKeyShowsItsUniqueKey) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myroadnav_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    {
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(db);
        c->Connect();
        c->ExecuteDirect(QStringLiteral("CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, code CHAR(4) NOT NULL, UNIQUE KEY uq_code (code)) ENGINE=InnoDB"));
        c->ExecuteDirect(QStringLiteral("CREATE TABLE child (id INT NOT NULL PRIMARY KEY, pcode CHAR(4), "
                                        "CONSTRAINT fk_code FOREIGN KEY (pcode) REFERENCES parent (code)) ENGINE=InnoDB"));
    }
    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB keys %1").arg(QCoreApplication::applicationPid());
    QTreeView* tree = klrmytest::RoadConnected(road, caption, db);
    ASSERT_NE(tree, nullptr);
    const QModelIndex child = road.Node(tree, {QStringLiteral("Schema: ") + db, QStringLiteral("Tables"), QStringLiteral("child")});
    ASSERT_TRUE(child.isValid()) << qPrintable(road.NodeMiss());
    road.DoubleClick(tree, child);
    TfrmEditTable* editor = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        const QList<TfrmEditTable*> editors = road.MdiWindowsOf<TfrmEditTable>();
        editor = editors.isEmpty() ? nullptr : editors.front();
        return editor != nullptr;
    }, 10000)) << qPrintable(road.ShownTexts().join('\n'));
    ASSERT_TRUE(road.ShownInMdiArea(editor));
    // "Table Objects", "Constraints"
    auto click = [&](QTabWidget* tabs, int at) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(at).center());
        return road.WaitFor([&] { return tabs->currentIndex() == at; }, 5000);
    };
    ASSERT_TRUE(click(editor->pcTable, editor->pcTable->indexOf(editor->tsObjects)));
    ASSERT_TRUE(click(editor->pcTableObjects, TabIndex(editor->pcTableObjects, QStringLiteral("Constraints"))));
    auto* list = editor->findChild<QTreeWidget*>(QStringLiteral("vtConstraints"));
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem* fk = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).endsWith(QLatin1String("fk_code"))) fk = list->topLevelItem(i);
    ASSERT_NE(fk, nullptr);
    EXPECT_EQ(fk->text(1), "Foreign Key");
    EXPECT_EQ(fk->text(2), "pcode -> code");
    road.Click(list, list->indexFromItem(fk));
    auto* page = editor->findChild<QWidget*>(QStringLiteral("frmMySQLEditorConstraintFrame"));
    ASSERT_NE(page, nullptr);
    auto* refTables = page->findChild<QComboBox*>(QStringLiteral("cbRefTables"));
    auto* refKeys = page->findChild<QComboBox*>(QStringLiteral("cbRefConstraints"));
    auto* refFields = page->findChild<QListWidget*>(QStringLiteral("lbRefferedFields"));
    ASSERT_TRUE(refTables && refKeys && refFields);
    ASSERT_TRUE(road.WaitFor([&] { return bool(road.ShownInMainWindow(refKeys)); }, 5000));
    EXPECT_EQ(refTables->currentText(), "parent");
    EXPECT_EQ(refKeys->currentText(), "uq_code");
    ASSERT_EQ(refFields->count(), 1);
    EXPECT_EQ(refFields->item(0)->text(), "code");
    EXPECT_FALSE(refTables->isEnabled());
    EXPECT_FALSE(refKeys->isEnabled());
    road.Picture(QStringLiteral("mysql-stored-foreign-key"));
    road.KeepNothing();
    road.CloseMdiWindow(editor);
}
