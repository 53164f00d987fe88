// The trigger, view, role, index and constraint editors on the Firebird test server with the
// InterBase module's own pages in them (the module started as the program starts it): each
// object is made by typing into the page's widgets, saved, checked in the catalogue, altered and
// dropped, under a name with a double quote and non-ASCII letters.
#include <QtCore/QLibrary>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include "fEditConstraint.h"
#include "fEditIndex.h"
#include "fEditRole.h"
#include "fEditTrigger.h"
#include "fEditView.h"
#include "uObjectEditors.h"
#include "uTableObjectEditorParts.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"

using namespace navtest;

namespace {

// Sets the result and leaves the other fields of the answer at their defaults, which lets the
// prompt handler in SetUp answer in one expression.
KPromptAnswer IBPagesReply(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

// The tests pass the fixture's second connection here, not the navigator's. Firebird has no dirty
// reads, so a change made in an editor shows up in these queries once it is committed, not before.
QStringList IBPagesColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void IBPagesExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }
// The memo's styles as Scintilla draws them are the lexer's colours (not the greyed ones of a
// disabled memo); Scintilla's colours are 0xBBGGRR
void ExpectLexerColours(QsciScintilla* memo) {
    // The ASSERT lines in this helper leave the helper alone; the calling test carries on after a
    // failure recorded here.
    ASSERT_TRUE(memo->isEnabled());
    QsciLexer* lexer = memo->lexer();
    ASSERT_TRUE(lexer);
    // Red goes into the lowest byte, the reverse of the usual RRGGBB order: red 255, green 128,
    // blue 0 gives 255 + 128 * 256 = 33023, which is 0x0080FF.
    auto scintilla = [](const QColor& c) { return long(c.red() | (c.green() << 8) | (c.blue() << 16)); };
    // Styles 0 to 31 belong to the lexer; Scintilla's own predefined styles begin at 32. A lexer
    // returns an empty description for a style it does not use, and such a style has no colour
    // worth comparing.
    for (int style = 0; style < 32; ++style) {
        if (lexer->description(style).isEmpty()) continue;
        EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, (unsigned long)style), scintilla(lexer->color(style))) << style;
        EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, (unsigned long)style), scintilla(lexer->paper(style))) << style;
    }
}

// Doubles single quotes for use inside an SQL string literal, so O'Neil becomes O''Neil. The
// double quotes in the test names stay as they are, because the catalogue queries compare names as
// text and not as identifiers. The copy is needed since replace() changes the string it is called
// on.
QString Quoted(const QString& s) { return QString(s).replace('\'', QStringLiteral("''")); }

// A member the schema holds no user object for, as the role page adds one by name
class TIBPagesNamedMember : public TInterfacedObject, public virtual IKLR_RoleMember {
public:
    explicit TIBPagesNamedMember(const QString& name) : m_name(name) {}
    // The role test later expects this member's name in the rdb$user column of the membership row.
    TKLR_ObjectType GetObjectType() override { return otServerUser; }
    QString GetName() override { return m_name; }

private:
    QString m_name;
};

// Shared ground of the editor tests. SetUp starts the module and opens a navigator; a test then
// creates an editor, finds the module's page in it by object name, changes widgets, triggers the
// save or drop action and reads the system tables through the second connection. The prompt
// handler runs during those actions and fills Shown and Messages, which Diagnostics adds to
// failure texts.
class IBPagesEditorsServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        // Every question is answered Yes; the messages window is confirmed when it lets the
        // user go on; what was shown is kept
        strict.SetHandler([this](const KPromptRequest& r) {
            // The messages window is told apart by its dialog type before the kind of request is
            // looked at, because its content is in its rows.
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                // A disabled Continue button means that the editor may not go on, so the answer is
                // Cancel. The catalogue check after the action then fails and prints the rows kept
                // in Shown.
                return IBPagesReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            // Texts of plain messages are kept; a question is answered without leaving a trace in
            // Messages.
            if (r.kind == KPromptRequest::Message) Messages << r.text;
            return IBPagesReply(r.kind == KPromptRequest::Message ? mrOk : mrYes);
        });
        module.setFileName(klrtest::PluginDir() + QStringLiteral("/klro_ib.so"));
        // resolve() loads the library at the first call and returns null when the file cannot be
        // loaded or the symbol is not found. The symbols are looked up by their plain names, so
        // the module has to export them with C linkage.
        initialize = reinterpret_cast<void (*)()>(module.resolve("KLR_InitializeModule"));
        finalize = reinterpret_cast<void (*)()>(module.resolve("KLR_FinalizeModule"));
        // Stops before a null pointer is called. After a fatal failure in SetUp the test body does
        // not run, but TearDown does.
        ASSERT_TRUE(initialize && finalize) << module.errorString().toStdString();
        // The module is started before an editor is created, since the tests look for its pages in
        // the editor as soon as they have it.
        initialize();
        second = Database().Connect();
        entry = Entry(QStringLiteral("ibpages"));
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
    }
    void TearDown() override {
        // The editors contain pages made by the module, so they go before finalize() is called. An
        // editor that was already deleted has left a null QPointer, and deleting null does
        // nothing; plain pointers in this list would lead to a second delete.
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        second.reset();
        // Still null when SetUp ended before the symbols were resolved.
        if (finalize) finalize();
        NavigatorTest::TearDown();
    }
    template <class T>
    T* Keep(T* w) {
        // Registers the editor for deletion in TearDown and hands the same pointer back, so a
        // creation call can be wrapped in place. The returned pointer is a plain one and does not
        // turn null when the editor is deleted.
        windows << QPointer<QWidget>(w);
        return w;
    }
    template <class W>
    W* Child(QWidget* page, const char* name) {
        // Searches all descendants for an object with both this name and this type; a null page
        // counts as not found. EXPECT does not end the test, so a miss returns null to the caller,
        // and tests that go on using the widget assert the pointer first.
        W* w = page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The row of that name in a column tree made current and moved across with ">"
    void MoveColumn(QTreeView* from, QPushButton* add, const QString& name) {
        QAbstractItemModel* m = from->model();
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->index(row, 0).data().toString() == name) {
                // The row has to be current before the button is checked: click() on a disabled
                // button does nothing, and the column would silently stay where it is.
                from->setCurrentIndex(m->index(row, 0));
                ASSERT_TRUE(add->isEnabled()) << name.toStdString();
                add->click();
                // The click can remove the row from this model, so the loop ends here and does not
                // go on with the old row numbers.
                return;
            }
        ADD_FAILURE() << "no column " << name.toStdString();
    }
    void Table(const QString& name) {
        // The name is not quoted, so Firebird stores it in upper case. Pass it in upper case,
        // otherwise the exact lookups by name that follow do not match the stored one.
        IBPagesExec(second.get(), QStringLiteral("create table %1 (ID integer not null, NAME varchar(20))").arg(name));
        // The table was created on the other connection, so the navigator's schema has to be told
        // to load it.
        schema->LoadSchemaObject(name, otTable);
    }
    IKLR_Table* TableObject(const QString& name) {
        // Finds the table in the schema's list, so Table() or LoadSchemaObject() has to run first.
        return Supports<IKLR_Table>(schema->GetTables()->ByName(name, QString(), false));
    }
    // Rows of the messages window come first, then plain messages. The tests clear Shown between
    // their steps but not Messages, so a message in this text may stem from an earlier step.
    QString Diagnostics() const { return (Shown + Messages).join('|'); }

    // QLibrary's destructor does not unload the library, so the module's code stays in memory from
    // one test to the next while initialize() and finalize() run for each.
    QLibrary module;
    void (*initialize)() = nullptr;
    void (*finalize)() = nullptr;
    QStringList Shown, Messages;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(IBPagesEditorsServers, ATriggerIsMadeOnTheModulesPageAlteredAndDropped) {
    Table(QStringLiteral("RP56_TT"));
    // The spaces, the double quotes and the letters outside ASCII make this a name that works in
    // SQL only as a quoted identifier with its inner quotes doubled.
    const QString name = QStringLiteral("RP56 \"Trig\" \u00dcn\u00ef");
    auto* relation = Supports<IKLR_Relation>(schema->GetRelations()->ByName(QStringLiteral("RP56_TT"), QString(), false));
    ASSERT_TRUE(relation);
    auto* e = Keep(TfrmEditTrigger::CreateNew(navigator, schema, navigator->GetSchemaList(), relation));
    QWidget* page = e->findChild<QWidget*>(QStringLiteral("frmIBEditorTriggerFrame"));
    ASSERT_NE(page, nullptr) << "the module's trigger page";
    auto* memo = Child<QsciScintilla>(page, "memTrigger");
    ASSERT_TRUE(memo);
    // The template's text as the page shows it: the body's own AS is gone
    EXPECT_FALSE(memo->text().trimmed().startsWith(QLatin1String("AS"), Qt::CaseInsensitive)) << memo->text().toStdString();
    ExpectLexerColours(memo);
    e->cbTriggers->setEditText(name);
    // The page's defaults for a new trigger: before insert
    auto radios = page->findChildren<QRadioButton*>();
    // Finds a radio button by its caption and returns null after reporting a miss; the four
    // captions used below are asserted before the buttons are clicked or read.
    auto radio = [&](const char* text) -> QRadioButton* {
        for (QRadioButton* r : radios)
            if (r->text() == QLatin1String(text)) return r;
        ADD_FAILURE() << text;
        return nullptr;
    };
    ASSERT_TRUE(radio("before") && radio("insert") && radio("after") && radio("update"));
    EXPECT_TRUE(radio("before")->isChecked());
    EXPECT_TRUE(radio("insert")->isChecked());
    // The template's source is saved as it stands
    e->aSave->trigger();
    const QString where = QStringLiteral(" from rdb$triggers where rdb$trigger_name = '%1'").arg(Quoted(name));
    // Type 1 is the before insert trigger that the two checked radio buttons describe. This is an
    // ASSERT because the alter and drop steps need the trigger to exist.
    ASSERT_EQ(IBPagesColumn(second.get(), QStringLiteral("select rdb$trigger_type") + where), QStringList{QStringLiteral("1")})
        << Diagnostics().toStdString();
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select rdb$relation_name") + where), QStringList{QStringLiteral("RP56_TT")});
    ASSERT_TRUE(e->Trigger());
    EXPECT_FALSE(e->Trigger()->IsNew());

    // Altered on the page: before update, inactive, a new body (its own AS as a user may type it)
    Shown.clear();
    radio("update")->click();
    Child<QCheckBox>(page, "cbActive")->click();
    // The page showed the body without AS, and here the text brings one. If the save wrote a
    // second AS, Firebird would refuse the statement and the query below would still give "1 0"
    // instead of "3 1".
    memo->setText(QStringLiteral("AS\nBEGIN\n  new.NAME = '\u00e9t\u00e9';\nEND"));
    EXPECT_TRUE(e->IsObjectModified());
    e->aSave->trigger();
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select rdb$trigger_type || ' ' || rdb$trigger_inactive") + where),
              QStringList{QStringLiteral("3 1")})
        << Diagnostics().toStdString();
    // value(0) gives an empty string for an empty result, so a missing trigger fails the check
    // instead of reading past the list.
    EXPECT_TRUE(IBPagesColumn(second.get(), QStringLiteral("select rdb$trigger_source") + where).value(0).contains(QStringLiteral("\u00e9t\u00e9")));

    e->aDrop->trigger();
    EXPECT_TRUE(IBPagesColumn(second.get(), QStringLiteral("select rdb$trigger_name") + where).isEmpty()) << Diagnostics().toStdString();
}

TEST_F(IBPagesEditorsServers, AViewIsMadeOnTheModulesPageAlteredAndDropped) {
    Table(QStringLiteral("RP56_VT"));
    const QString name = QStringLiteral("RP56 \"View\" \u00c4\u00f6");
    auto* e = Keep(TfrmEditView::CreateNew(navigator, schema, navigator->GetSchemaList()));
    QWidget* page = e->findChild<QWidget*>(QStringLiteral("frmIBEditorViewFrame"));
    ASSERT_NE(page, nullptr) << "the module's view page";
    auto* memo = Child<QsciScintilla>(page, "memView");
    ASSERT_TRUE(memo);
    e->cbViews->setEditText(name);
    ExpectLexerColours(memo);
    // The memo takes the bare select; the view's name comes from the combo box.
    memo->setText(QStringLiteral("select ID, NAME from RP56_VT"));
    e->aSave->trigger();
    // One row per view column in order. trim() is needed because the catalogue pads names with
    // blanks. The same query serves as the existence check after the drop, when no column rows are
    // left.
    const QString fields = QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = '%1' "
                                          "order by rdb$field_position").arg(Quoted(name));
    ASSERT_EQ(IBPagesColumn(second.get(), fields), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")})) << Diagnostics().toStdString();
    ASSERT_TRUE(e->View());
    EXPECT_FALSE(e->View()->IsNew());

    Shown.clear();
    // The third column is an expression, and Firebird wants an explicit name for such a view
    // column. That is why the grid has to supply one before the save.
    memo->setText(QStringLiteral("select ID, NAME, ID + 1 from RP56_VT"));
    // The grid gets the third column's name
    auto* add = Child<QAction>(page, "aColumnAdd");
    ASSERT_TRUE(add && add->isEnabled());
    add->trigger();
    auto* grid = Child<QTableView>(page, "tsgView");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Row 2 is the added third column and model column 1 holds its name.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(2, 1), QStringLiteral("NEXT_\u00c9")));
    e->aSave->trigger();
    EXPECT_EQ(IBPagesColumn(second.get(), fields), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("NEXT_\u00c9")}))
        << Diagnostics().toStdString();

    e->aDrop->trigger();
    EXPECT_TRUE(IBPagesColumn(second.get(), fields).isEmpty()) << Diagnostics().toStdString();
}

TEST_F(IBPagesEditorsServers, ARoleIsMadeGivenAMemberWhichThePageTakesAwayAndDropped) {
    const QString name = QStringLiteral("RP56 \"Role\" \u00d6\u00df");
    auto* e = Keep(TfrmEditRole::CreateNew(navigator, schema));
    QWidget* page = e->findChild<QWidget*>(QStringLiteral("frmIBEditorRoleFrame"));
    ASSERT_NE(page, nullptr) << "the module's role page";
    e->cbRoles->setEditText(name);
    auto* members = Child<QListWidget>(page, "lbMembers");
    ASSERT_TRUE(members);
    // The fixture's server has no user list for the page to offer: the member is added by name
    // as the page adds one
    e->Role()->AddMember(new TIBPagesNamedMember(QStringLiteral("RP56_USER")));
    e->aSaveRole->trigger();
    // Privilege 'M' stands for role membership; in such rows the relation name column holds the
    // role's name.
    const QString granted = QStringLiteral("select trim(rdb$user) from rdb$user_privileges where rdb$privilege = 'M' "
                                           "and rdb$relation_name = '%1'").arg(Quoted(name));
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select count(*) from rdb$roles where rdb$role_name = '%1'").arg(Quoted(name))),
              QStringList{QStringLiteral("1")})
        << Diagnostics().toStdString();
    EXPECT_EQ(IBPagesColumn(second.get(), granted), QStringList{QStringLiteral("RP56_USER")});

    // The saved role on the page, its member taken away with "<"
    Shown.clear();
    // Asserted since item(0) would be null in an empty list.
    ASSERT_EQ(members->count(), 1);
    EXPECT_EQ(members->item(0)->text().trimmed(), QStringLiteral("RP56_USER"));
    members->item(0)->setSelected(true);
    Child<QPushButton>(page, "btnRemove")->click();
    EXPECT_EQ(members->count(), 0);
    e->aSaveRole->trigger();
    EXPECT_TRUE(IBPagesColumn(second.get(), granted).isEmpty()) << Diagnostics().toStdString();

    e->aDropRole->trigger();
    // count(*) returns a row even when nothing matches, so a dropped role reads "0", while an
    // empty list would mean that the query itself gave nothing.
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select count(*) from rdb$roles where rdb$role_name = '%1'").arg(Quoted(name))),
              QStringList{QStringLiteral("0")})
        << Diagnostics().toStdString();
}

TEST_F(IBPagesEditorsServers, AnIndexIsMadeOnTheModulesPageAlteredAndDropped) {
    Table(QStringLiteral("RP56_IT"));
    const QString name = QStringLiteral("RP56 \"Ix\" \u00e7\u00e5");
    auto* e = Keep(TfrmEditIndex::Create(navigator, schema, navigator->GetSchemaList(), TableObject(QStringLiteral("RP56_IT")), nullptr));
    e->aNew->trigger();
    ASSERT_TRUE(e->Index());
    e->cbIndices->setEditText(name);
    QWidget* page = e->findChild<QWidget*>(QStringLiteral("frmIBEditorIndexFrame"));
    ASSERT_NE(page, nullptr) << "the module's index page";
    auto* available = Child<QTreeView>(page, "lvLeft");
    auto* chosen = Child<QTreeView>(page, "lvRight");
    ASSERT_TRUE(available && chosen);
    QPushButton* add = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(">")) add = b;
    ASSERT_TRUE(add);
    // NAME goes first although ID comes first in the table. The segment query below expects NAME,
    // ID, so an index built in table order would fail.
    MoveColumn(available, add, QStringLiteral("NAME"));
    MoveColumn(available, add, QStringLiteral("ID"));
    EXPECT_EQ(chosen->model()->rowCount(), 2);
    Child<QCheckBox>(page, "cbUnique")->click();
    e->aSave->trigger();
    const QString where = QStringLiteral(" where rdb$index_name = '%1'").arg(Quoted(name));
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select trim(rdb$field_name) from rdb$index_segments") + where +
                                       QStringLiteral(" order by rdb$field_position")),
              (QStringList{QStringLiteral("NAME"), QStringLiteral("ID")}))
        << Diagnostics().toStdString();
    // The index type may be null for an ascending index, and null joined with || makes the whole
    // text null; coalesce turns it into 0. "1 0" is unique and ascending, "1 1" unique and
    // descending.
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select rdb$unique_flag || ' ' || coalesce(rdb$index_type, 0) from rdb$indices") + where),
              QStringList{QStringLiteral("1 0")});

    // Altered: descending
    Shown.clear();
    auto* order = Child<QComboBox>(page, "cbSortOrder");
    ASSERT_TRUE(order && order->count() == 2);
    order->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), which Qt sends for a user's choice,
    // so the test emits it itself.
    emit order->activated(1);
    EXPECT_TRUE(e->IsObjectModified());
    e->aSave->trigger();
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select rdb$unique_flag || ' ' || coalesce(rdb$index_type, 0) from rdb$indices") + where),
              QStringList{QStringLiteral("1 1")})
        << Diagnostics().toStdString();

    e->aDrop->trigger();
    EXPECT_TRUE(IBPagesColumn(second.get(), QStringLiteral("select rdb$index_name from rdb$indices") + where).isEmpty())
        << Diagnostics().toStdString();
}

TEST_F(IBPagesEditorsServers, ConstraintsAreMadeOnTheModulesPageAlteredAndDropped) {
    // Both columns NOT NULL: the page offers no nullable column for a key
    IBPagesExec(second.get(), QStringLiteral("create table RP56_CT (ID integer not null, NAME varchar(20) not null)"));
    schema->LoadSchemaObject(QStringLiteral("RP56_CT"), otTable);
    const QString name = QStringLiteral("RP56 \"Uq\" \u00fc\u00f1");
    const QString check = QStringLiteral("RP56 \"Ck\" \u00e9");
    auto* e = Keep(TfrmEditConstraint::Create(navigator, schema, navigator->GetSchemaList(), TableObject(QStringLiteral("RP56_CT")),
                                              nullptr));
    QWidget* page = e->findChild<QWidget*>(QStringLiteral("frmIBEditorConstraintFrame"));
    ASSERT_NE(page, nullptr) << "the module's constraint page";
    auto* available = Child<QTreeView>(page, "lbUniqueAvail");
    auto* chosen = Child<QTreeView>(page, "lbUniqueFields");
    ASSERT_TRUE(available && chosen);
    QPushButton* add = nullptr;
    // The search is limited to the unique key's tab, so a ">" button elsewhere on the page cannot
    // be taken by mistake.
    for (QPushButton* b : Child<QWidget>(page, "tsUniqueConstraint")->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(">")) add = b;
    ASSERT_TRUE(add);

    // The menu is never opened here, so its aboutToShow signal is emitted by hand to let connected
    // slots run before the item is triggered.
    emit e->pmNew->aboutToShow();
    e->miNewUniqueConstraint->trigger();
    ASSERT_TRUE(e->Constraint());
    e->cbConstraint->setEditText(name);
    MoveColumn(available, add, QStringLiteral("ID"));
    e->aSave->trigger();
    // Goes from the constraint to its index and lists the segments in key order. It is empty once
    // the constraint is gone. A check constraint has no index and would be empty here as well,
    // hence the separate query on the constraint type further down.
    auto keyColumns = [&](const QString& constraint) {
        return IBPagesColumn(second.get(), QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c join rdb$index_segments s "
                                                   "on s.rdb$index_name = c.rdb$index_name where c.rdb$constraint_name = '%1' "
                                                   "order by s.rdb$field_position").arg(Quoted(constraint)));
    };
    EXPECT_EQ(keyColumns(name), QStringList{QStringLiteral("ID")}) << Diagnostics().toStdString();

    // Altered: a second column
    Shown.clear();
    // Firebird has no statement that changes the columns of a key; the constraint has to be
    // dropped and added again. The check expects it back under the same name with both columns.
    MoveColumn(available, add, QStringLiteral("NAME"));
    EXPECT_TRUE(e->IsObjectModified());
    e->aSave->trigger();
    EXPECT_EQ(keyColumns(name), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")})) << Diagnostics().toStdString();

    // A check typed into the page's memo
    Shown.clear();
    emit e->pmNew->aboutToShow();
    e->miNewCheckConstraint->trigger();
    e->cbConstraint->setEditText(check);
    auto* source = Child<QsciScintilla>(page, "memCheckConstraint");
    ASSERT_TRUE(source);
    ExpectLexerColours(source);
    // Just the condition, without the word CHECK around it.
    source->setText(QStringLiteral("ID > 0"));
    e->aSave->trigger();
    EXPECT_EQ(IBPagesColumn(second.get(), QStringLiteral("select rdb$constraint_type from rdb$relation_constraints where "
                                                  "rdb$constraint_name = '%1'").arg(Quoted(check))),
              QStringList{QStringLiteral("CHECK")})
        << Diagnostics().toStdString();
    Shown.clear();
    // The check constraint is still the current one after its save, so the drop applies to it and
    // leaves the unique key for the last step.
    e->aDrop->trigger();
    EXPECT_TRUE(IBPagesColumn(second.get(), QStringLiteral("select rdb$constraint_name from rdb$relation_constraints where "
                                                    "rdb$constraint_name = '%1'").arg(Quoted(check)))
                    .isEmpty())
        << Diagnostics().toStdString();

    // The unique key dropped
    const int at = e->cbConstraint->findText(name);
    ASSERT_GE(at, 0);
    // The drop action works on the current constraint, so the unique key has to be chosen first.
    // findText() gives -1 for an unknown text, which the line above rules out.
    e->cbConstraint->setCurrentIndex(at);
    e->aDrop->trigger();
    EXPECT_TRUE(keyColumns(name).isEmpty()) << Diagnostics().toStdString();
}
