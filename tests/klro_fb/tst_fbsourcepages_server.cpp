// The Firebird procedure, trigger, view, domain, external function, exception and generator pages
// on the Firebird 3 test server, over TCP and on the embedded engine, on the shared catalogue
// fixture (tests/support/KlrIBCatalogueFixture.h): objects edited only through the pages, their
// statements run on the server and the catalogue read back.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>

#include "FBPagesServerSupport.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrFirebirdTestSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIBFamilyCatalogueSupport.h"
#include "fFBEditorDomainFrame.h"
#include "fFBEditorExceptionFrame.h"
#include "fFBEditorProcedureFrame.h"
#include "fFBEditorRoleFrame.h"
#include "fFBEditorTriggerFrame.h"
#include "fFBEditorUDFFrame.h"
#include "fFBEditorViewFrame.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFBDomain.h"
#include "uFBException.h"
#include "uFBGenerator.h"
#include "uFBProcedure.h"
#include "uFBRole.h"
#include "uFBTable.h"
#include "uFBTrigger.h"
#include "uFBUser.h"
#include "uFBUDF.h"
#include "uFBView.h"
#include "uFormRegistry.h"
#include "uIBEditorWidgets.h"
#include "uIBFProcedureParams.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"
#include "uTVCheckBox.h"

KLR_FB_TEST_PROGRAM();

#include "KlrQStringPrint.h"

using namespace fbtest;

namespace {

// Turns a name into an SQL string literal by doubling each apostrophe inside it, so O'NEIL becomes
// 'O''NEIL'. The queries below splice names in with arg(), and a raw apostrophe would end the
// literal early. Double quotes pass unchanged, as they have no meaning inside a string literal.
QString Literal(const QString& name) { return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

// Gives null for a null list, for a name that is not found and for an object of another type, so
// the tests assert on the result before they use it. They never delete what it returns.
template <class T>
T* Item(TKLR_InterfaceList* list, const QString& name) {
    IKLR_BaseInterface* o = list ? list->BySearchName(name, false) : nullptr;
    return o ? dynamic_cast<T*>(o->GetImplementor()) : nullptr;
}

// Types the text key by key, letters outside ASCII included
void Keys(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // The character travels only in the event's text and the key code stays unknown, which
        // lets letters such as ö through without a key code of their own. The loop goes by QChar,
        // so a character beyond the 16-bit range would arrive as two separate halves.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Acts as a user's choice would: setCurrentIndex alone does not emit activated in Qt, so a page
// listening to that signal would miss the change. A missing text fails the test, but the assertion
// returns from this helper only and the calling test runs on.
void Pick(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Adds the page settings and the helpers for showing a page to the base fixture, which supplies
// the connection and the schema under test. Being parameterised, each test body runs once per
// engine.
class FBSourcePagesServer : public FBPagesServerTest {
protected:
    void DeclarePageSettings(TtvSettings& store) override {
        // The values are tied to their key by number: 3001 and 3002 name 3000 as their parent, and
        // 3641 names 3640. Grid mode is declared as "1", so a test that needs the full text has to
        // turn it off itself.
        store.Declare({SettingKey("ProcedureEditor", 0, 3000), SettingValue("FBProcEditorUseGrids", 3000, 3001, "1"),
                       SettingValue("ProcEditorShowDomains", 3000, 3002, "0"),
                       SettingKey("ViewEditor", 0, 3640), SettingValue("ViewEditorShowColumnDescription", 3640, 3641, "1")});
    }
    // A schema of its own over the same database, to read back what the statements did
    TFBSchema* Fresh() { return Connect(conn); }
    // Builds a page on the test's schema and brings it to the state in which a user would find it:
    // attached, filled from the object, then enabled. The caller owns the page but the page does
    // not own the object, so the tests detach it with AttachObject(nullptr) once they are done.
    template <class P>
    std::unique_ptr<P> Show(IKLR_BaseInterface* object) {
        std::unique_ptr<P> page(KLR_CreateForm<P>(nullptr, schema));
        page->AttachObject(object);
        page->ObjectToGUI();
        page->EnableGUI();
        // No event loop runs between here and the checks, so whatever the page has queued for
        // later is delivered now.
        QCoreApplication::sendPostedEvents();
        return page;
    }
    // The tests call this before Show, so that the page is made and filled with the mode already
    // set.
    void SetGrids(bool on) { Settings().SettingByName(QStringLiteral("FBProcEditorUseGrids")).SetAsBoolean(on); }
};

// ---------------------------------------------------------------------------------------------
// Procedures

TEST_P(FBSourcePagesServer, ANewProcedureInGridModeTakesAParameterDefault) {
    // The space, the double quotes and the letter outside ASCII mean that this name only works as
    // a quoted identifier with its inner quotes doubled, as in the two selects below. DDL that
    // forgot either would fail on the server.
    const QString name = QStringLiteral("P \"Def\" \u00e4");
    SetGrids(true);
    // The new object belongs to the test and is declared ahead of the page, so the page is
    // destroyed first and never outlives what it shows.
    std::unique_ptr<TFBProcedure> p(dynamic_cast<TFBProcedure*>(schema->CreateSchemaObject(otStoredProcedure)->GetImplementor()));
    ASSERT_NE(p, nullptr);
    p->SetName(name);
    auto page = Show<TfrmFBEditorProcedureFrame>(p.get());
    ASSERT_FALSE(page->grdInput->isColumnHidden(TIBFProcParamModel::colDefault)) << "Firebird 3 takes parameter defaults";
    TIBFProcParamModel* in = page->InputModel;
    // Adds an empty row to the input grid, which is then filled cell by cell; the same call with
    // true adds one to the output grid.
    page->NewParameter(false);
    ASSERT_TRUE(in->setData(in->index(0, TIBFProcParamModel::colName), QStringLiteral("A"), Qt::EditRole));
    ASSERT_TRUE(in->setData(in->index(0, TIBFProcParamModel::colType), QStringLiteral("INTEGER"), Qt::EditRole));
    page->NewParameter(false);
    ASSERT_TRUE(in->setData(in->index(1, TIBFProcParamModel::colName), QStringLiteral("B"), Qt::EditRole));
    ASSERT_TRUE(in->setData(in->index(1, TIBFProcParamModel::colType), QStringLiteral("INTEGER"), Qt::EditRole));
    // The default goes on the last parameter because Firebird wants every parameter after a
    // defaulted one to have a default too. A stays without one and must be given in each call.
    ASSERT_TRUE(in->setData(in->index(1, TIBFProcParamModel::colDefault), QStringLiteral("40"), Qt::EditRole));
    TIBFProcParamModel* out = page->OutputModel;
    page->NewParameter(true);
    ASSERT_TRUE(out->setData(out->index(0, TIBFProcParamModel::colName), QStringLiteral("R"), Qt::EditRole));
    ASSERT_TRUE(out->setData(out->index(0, TIBFProcParamModel::colType), QStringLiteral("INTEGER"), Qt::EditRole));
    page->memProcedure->setText(QStringLiteral("BEGIN\r\n  R = A + B;\r\n  SUSPEND;\r\nEND"));
    // The DDL is taken from the object and not from the page, so edits still held by the page have
    // to be handed over first.
    page->BeforeSave();
    RunAll(conn, p->ExtractDDL({}));
    // With only A = 2 given, B falls back to 40 and R = 2 + 40 = 42. The second call gives both
    // values, 2 + 3 = 5, which shows that the default does not override an argument.
    EXPECT_EQ(Value(QStringLiteral("select R from \"P \"\"Def\"\" \u00e4\"(2)")), QStringLiteral("42")) << "the default fills B";
    EXPECT_EQ(Value(QStringLiteral("select R from \"P \"\"Def\"\" \u00e4\"(2, 3)")), QStringLiteral("5"));
    page->AttachObject(nullptr);

    // Read back: the default is shown and the procedure stays clean
    TFBSchema* fresh = Fresh();
    // The procedure is looked up in the fresh schema, so its values come from the catalogue and
    // not from the object edited above.
    auto* back = Item<TFBProcedure>(fresh->GetStoredProcedures(), name);
    ASSERT_NE(back, nullptr);
    std::unique_ptr<TfrmFBEditorProcedureFrame> again(KLR_CreateForm<TfrmFBEditorProcedureFrame>(nullptr, fresh));
    again->AttachObject(back);
    again->ObjectToGUI();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(again->InputModel->rowCount(), 2);
    // Looks for 40 within the cell and does not compare the whole text, so a default shown
    // together with its keyword passes as well.
    EXPECT_TRUE(again->InputModel->index(1, TIBFProcParamModel::colDefault).data().toString().contains(QStringLiteral("40")));
    EXPECT_TRUE(back->IsClean());
    again->AttachObject(nullptr);
}

// The whole statement is one text here, so the header has to be told apart from the body. The new
// body carries the words "create procedure" inside a comment and a doubled apostrophe inside a
// string, both of which a careless search and replace would damage.
TEST_P(FBSourcePagesServer, AProcedureEditedInFullTextModeKeepsCommentsAndStrings) {
    klrfbtest::Execute(conn, QStringLiteral("create procedure P_NOTE (P_ID integer) returns (R_TEXT varchar(60)) as\n"
                                            "begin\n  R_TEXT = 'old';\n  suspend;\nend"));
    SetGrids(false);
    auto* p = Item<TFBProcedure>(schema->GetStoredProcedures(), QStringLiteral("P_NOTE"));
    ASSERT_NE(p, nullptr);
    auto page = Show<TfrmFBEditorProcedureFrame>(p);
    ASSERT_TRUE(p->IsClean());
    EXPECT_TRUE(page->memProcedure->text(0).startsWith(QStringLiteral("CREATE PROCEDURE P_NOTE")));
    const QString body = QStringLiteral("BEGIN\r\n  /* Gr\u00f6\u00dfe: create procedure here */\r\n  R_TEXT = 'it''s ' || :P_ID;\r\n"
                                        "  SUSPEND;\r\nEND");
    const int last = page->memProcedure->lines() - 1;
    page->memProcedure->setSelection(1, 0, last, int(page->memProcedure->text(last).size()));
    page->memProcedure->replaceSelectedText(QStringLiteral("(P_ID INTEGER, P_MORE VARCHAR(10))\r\nRETURNS (R_TEXT VARCHAR(60))\r\nAS\r\n") + body);
    page->BeforeSave();
    // The editor's text still begins with CREATE, yet the statement for an existing procedure has
    // to begin with ALTER.
    const QString alter = p->GetAlterSQL({});
    EXPECT_TRUE(alter.startsWith(QStringLiteral("ALTER PROCEDURE P_NOTE"))) << alter.toStdString();
    // The search is case-sensitive and the header is in capitals, so only the comment's lower-case
    // words can match.
    EXPECT_TRUE(alter.contains(QStringLiteral("create procedure here"))) << "the comment keeps its words";
    RunAll(conn, p->ExtractDDL({meoModified}));
    // Parameter type 0 stands for inputs, so R_TEXT is not counted: P_ID was there before and
    // P_MORE is the one added.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$procedure_parameters where rdb$procedure_name = 'P_NOTE' "
                                   "and rdb$parameter_type = 0")),
              QStringLiteral("2"));
    const QString source = Value(QStringLiteral("select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'P_NOTE'"));
    EXPECT_TRUE(source.contains(QStringLiteral("/* Gr\u00f6\u00dfe: create procedure here */"))) << source.toStdString();
    EXPECT_EQ(Value(QStringLiteral("select R_TEXT from P_NOTE(7, 'x')")), QStringLiteral("it's 7"));
    page->AttachObject(nullptr);
}

// Firebird keeps a numeric as a scaled integer, so its storage size differs from its precision:
// numeric(9, 2) takes 4 bytes and decimal(18, 4) takes 8. The length column has to show 9 and 18,
// not those byte counts.
TEST_P(FBSourcePagesServer, ANumericParameterReadBackShowsItsPrecisionAndScaleInTheGridAndTheHeader) {
    klrfbtest::Execute(conn, QStringLiteral("create procedure P_NUM (D decimal(18, 4), C numeric(9, 2) default 1.5) returns (R numeric(9, 2)) as\n"
                                            "begin\n  R = C;\n  suspend;\nend"));
    auto* p = Item<TFBProcedure>(schema->GetStoredProcedures(), QStringLiteral("P_NUM"));
    ASSERT_NE(p, nullptr);
    SetGrids(true);
    auto page = Show<TfrmFBEditorProcedureFrame>(p);
    TIBFProcParamModel* in = page->InputModel;
    ASSERT_EQ(in->rowCount(), 2);
    const struct {
        int row;
        const char* length;
        const char* scale;
    } cases[] = {{0, "18", "4"}, {1, "9", "2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(in->index(c.row, TIBFProcParamModel::colLength).data().toString(), QLatin1String(c.length)) << c.row;
        EXPECT_EQ(in->index(c.row, TIBFProcParamModel::colScale).data().toString(), QLatin1String(c.scale)) << c.row;
    }
    EXPECT_EQ(page->OutputModel->index(0, TIBFProcParamModel::colLength).data().toString(), QStringLiteral("9"));
    page->AttachObject(nullptr);
    // the header line of full-text mode
    const QString signature = p->GetProcedureDef(false);
    // Both orders are checked because precision and scale are easily swapped: numeric(9, 2) has to
    // read (9,2) and never (2,9).
    EXPECT_TRUE(signature.contains(QStringLiteral("(9,2)"))) << signature.toStdString();
    EXPECT_FALSE(signature.contains(QStringLiteral("(2,9)"))) << signature.toStdString();
    EXPECT_TRUE(p->IsClean());
}

// ALTER PROCEDURE restates the whole header even when only the body has changed. A default or
// character set missing from the text the page builds would therefore be lost on the server,
// without any error.
TEST_P(FBSourcePagesServer, ABodyEditedInFullTextModeKeepsTheParametersDefaultsAndCharacterSets) {
    klrfbtest::Execute(conn, QStringLiteral("create procedure P_KEEP (A integer, B varchar(10) character set ISO8859_1 default 'it''s')\n"
                                            "returns (R varchar(40)) as\nbegin\n  R = B || A;\n  suspend;\nend"));
    SetGrids(false);
    auto* p = Item<TFBProcedure>(schema->GetStoredProcedures(), QStringLiteral("P_KEEP"));
    ASSERT_NE(p, nullptr);
    auto page = Show<TfrmFBEditorProcedureFrame>(p);
    ASSERT_TRUE(p->IsClean());
    // Only the body changes
    const int last = page->memProcedure->lines() - 1;
    // The line is found by its content, since its number depends on how the header is laid out. If
    // it is not there, the loop stops at last + 1 and the assertion below fails.
    int line = 0;
    while (line <= last && !page->memProcedure->text(line).contains(QStringLiteral("R = B || A;"))) ++line;
    ASSERT_LE(line, last);
    page->memProcedure->setSelection(line, 0, line, int(page->memProcedure->text(line).size()));
    page->memProcedure->replaceSelectedText(QStringLiteral("  R = B || (A + 1);\r\n"));
    page->BeforeSave();
    RunAll(conn, p->ExtractDDL({meoModified}));
    page->AttachObject(nullptr);
    // Calling with A = 1 alone leaves B at its default it's, and A + 1 gives 2, hence it's2. The
    // one result proves both the new body and the kept default.
    EXPECT_EQ(Value(QStringLiteral("select R from P_KEEP(1)")), QStringLiteral("it's2")) << "the default is kept";
    // The character set is not stored with the parameter: its field source leads to a row in
    // rdb$fields, whose character set id leads to the name. The trim removes the blanks that pad
    // catalogue names.
    EXPECT_EQ(Value(QStringLiteral("select trim(c.rdb$character_set_name) from rdb$procedure_parameters pp join rdb$fields f on "
                                   "f.rdb$field_name = pp.rdb$field_source join rdb$character_sets c on c.rdb$character_set_id = "
                                   "f.rdb$character_set_id where pp.rdb$procedure_name = 'P_KEEP' and pp.rdb$parameter_name = 'B'")),
              QStringLiteral("ISO8859_1"));
}

// ---------------------------------------------------------------------------------------------
// Trigger, view

TEST_P(FBSourcePagesServer, ANewTriggerMadeBeforeInsertOrUpdateThroughTheBoxes) {
    auto* table = Item<TFBTable>(schema->GetTables(), QStringLiteral("CUSTOMER"));
    ASSERT_NE(table, nullptr);
    // (the server counts a name's bytes: the 31 characters are ASCII)
    const QString prefix = QStringLiteral("TR \"Cust\" ");
    // The prefix has 10 characters, each double quote counting once, so 21 X's fill the name up to
    // 31. The doubling of quotes in the SQL does not count towards the length.
    const QString name = prefix + QString(31 - prefix.size(), QLatin1Char('X'));
    ASSERT_EQ(name.size(), 31);
    auto trigger = std::make_unique<TFBTrigger>();
    trigger->SetSchema(schema);
    trigger->SetRelation(table);
    trigger->New();
    trigger->SetName(name);
    std::unique_ptr<TfrmFBEditorTriggerFrame> page(KLR_CreateForm<TfrmFBEditorTriggerFrame>(nullptr, schema));
    // This page takes two objects, the table and then the trigger as its sub-object, so the steps
    // are written out here where Show would attach only one.
    page->AttachObject(table);
    page->AttachSubObject(trigger.get());
    page->ObjectToGUI();
    page->EnableGUI();
    EXPECT_TRUE(page->cbFireInsert->isChecked()) << "a new trigger fires before insert";
    EXPECT_EQ(page->TimingButtons->checkedId(), 0);
    // Insert is already ticked, so this click adds update to it. Firebird packs the events into
    // one number: insert gives 2 in the first slot, update gives 16 in the second, and 2 + 16 - 1
    // = 17 for a BEFORE trigger.
    page->cbFireUpdate->click();
    page->sePosition->setValue(7);
    page->memTrigger->setText(QStringLiteral("AS\r\nBEGIN\r\n  /* \u00e9t\u00e9 */\r\n  NEW.NAME = 'it''s ' || NEW.NAME;\r\nEND"));
    page->BeforeSave();
    RunAll(conn, trigger->ExtractDDL({}));
    // before insert or update: trigger type 17
    EXPECT_EQ(Value(QStringLiteral("select rdb$trigger_type from rdb$triggers where rdb$trigger_name = %1").arg(Literal(name))),
              QStringLiteral("17"));
    EXPECT_EQ(Value(QStringLiteral("select rdb$trigger_sequence from rdb$triggers where rdb$trigger_name = %1").arg(Literal(name))),
              QStringLiteral("7"));
    // A real insert shows that the body was stored whole and fires: Ann goes in and comes back as
    // it's Ann.
    klrfbtest::Execute(conn, QStringLiteral("insert into CUSTOMER (ID, REGION, NAME) values (1, 'EU', 'Ann')"));
    EXPECT_EQ(Value(QStringLiteral("select NAME from CUSTOMER where ID = 1")), QStringLiteral("it's Ann"));
    // The trigger is detached before the table, the reverse of the order in which they were
    // attached.
    page->AttachSubObject(nullptr);
    page->AttachObject(nullptr);
}

TEST_P(FBSourcePagesServer, AViewColumnRenamedOnTheGrid) {
    auto* v = Item<TFBView>(schema->GetViews(), QStringLiteral("V_ORDERS"));
    ASSERT_NE(v, nullptr);
    auto page = Show<TfrmFBEditorViewFrame>(v);
    ASSERT_EQ(page->ColumnModel->rowCount(), 3);
    ASSERT_TRUE(v->IsClean());
    const QString renamed = QStringLiteral("Kunde \"N\" \u00e4");
    ASSERT_TRUE(page->MayRename(2));
    // Row 2 is the view's third column, and grid column 1 holds its name.
    page->ColumnModel->setData(page->ColumnModel->index(2, 1), renamed, Qt::EditRole);
    page->BeforeSave();
    ASSERT_TRUE(v->IsChanged());
    RunAll(conn, v->ExtractDDL({meoModified}));
    // Ordering by position shows that the rename changed the third name alone and moved no column.
    EXPECT_EQ(Rows(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = 'V_ORDERS' "
                                  "order by rdb$field_position")),
              (QStringList{"ID", "AMOUNT", renamed}));
    EXPECT_EQ(prompter.Count(), 0);
    page->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Domains, external functions

TEST_P(FBSourcePagesServer, ABlobAndAVarcharDomainWithCharacterSetAndCollation) {
    // One case per kind of length: for the varchar it is the number of characters, for the blob
    // the segment size. The collation and subtype steps run only for the case that names one.
    const struct {
        const char* name;
        TKLR_Datatype type;
        const char* length;
        const char* characterSet;
        const char* collation;
        const char* subtype;
    } cases[] = {
        {"D \"Text\" \u00e4", dtVarChar, "30", "ISO8859_1", "DE_DE", ""},
        {"D_MEMO", dtBLOB, "4096", "UTF8", "", "1 (Text)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        std::unique_ptr<TFBDomain> d(dynamic_cast<TFBDomain*>(schema->CreateSchemaObject(otDomain)->GetImplementor()));
        d->SetName(name);
        auto page = Show<TfrmFBEditorDomainFrame>(d.get());
        // The type comes first because the other fields depend on it, as the checks on the enabled
        // length and character set show.
        Pick(page->cbDataType, KLR_DatatypeToString(c.type, schema, 0));
        ASSERT_TRUE(page->seLength->isEnabled());
        // The spin box's inner line edit is selected so that the typed digits replace the current
        // value and are not added to it.
        page->seLength->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(page->seLength, QLatin1String(c.length));
        if (*c.subtype) page->cbSubtype->setCurrentText(QLatin1String(c.subtype));
        ASSERT_TRUE(page->cbCharacterSet->isEnabled());
        // A Firebird collation belongs to one character set, so the set has to be chosen before
        // the collation.
        Pick(page->cbCharacterSet, QLatin1String(c.characterSet));
        if (*c.collation) Pick(page->cbCollation, QLatin1String(c.collation));
        // BeforeSave is not called here: this page passes each edit to the domain as it is made.
        RunAll(conn, d->ExtractDDL({}));
        page->AttachObject(nullptr);

        auto* back = Item<TFBDomain>(Fresh()->GetDomains(), name);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetDatatype(), c.type);
        EXPECT_EQ(back->GetCharacterSet(), QLatin1String(c.characterSet));
        if (*c.collation) EXPECT_EQ(back->GetCollation(), QLatin1String(c.collation));
        // The page shows the subtype as 1 (Text), while the domain holds only the number.
        if (*c.subtype) EXPECT_EQ(back->GetSubtype(), QStringLiteral("1"));
        if (c.type == dtVarChar) EXPECT_EQ(back->GetLength(), QLatin1String(c.length));
        else
            EXPECT_EQ(Value(QStringLiteral("select rdb$segment_length from rdb$fields where rdb$field_name = %1").arg(Literal(name))),
                      QStringLiteral("4096"));
    }
}

TEST_P(FBSourcePagesServer, AFunctionDeclaredByDescriptorIsShownSavedUnchangedAndDropped) {
    const QString name = QStringLiteral("F \"Desc\" \u00e4");
    // The function is declared but never called, so the server has no need to load the module it
    // names.
    klrfbtest::Execute(conn, QStringLiteral("declare external function \"F \"\"Desc\"\" \u00e4\" integer by descriptor, cstring(20)\n"
                                            "returns integer by descriptor entry_point 'f_desc' module_name 'klr_udf'"));
    auto* f = Item<TFBUDF>(schema->GetExternalFunctions(), name);
    ASSERT_NE(f, nullptr);
    auto page = Show<TfrmFBEditorUDFFrame>(f);
    EXPECT_EQ(page->cbMechanism->currentText(), QStringLiteral("By Descriptor"));
    ASSERT_EQ(page->InputModel->rowCount(), 2);
    EXPECT_EQ(page->InputModel->index(0, 3).data().toString(), QStringLiteral("By Descriptor"));
    // The cstring(20) was declared without a mechanism, which Firebird takes as by reference.
    EXPECT_EQ(page->InputModel->index(1, 3).data().toString(), QStringLiteral("By Reference"));
    EXPECT_TRUE(f->IsClean()) << "showing it writes nothing";
    page->AttachObject(nullptr);

    // Saved unchanged: the declaration the function writes declares it as it was
    const QString declare = f->GetCreateSQL();
    // The declaration was taken before this drop, and the count of 0 makes sure that the next
    // statement really creates the function again.
    klrfbtest::Execute(conn, f->GetDropSQL());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$functions where rdb$function_name = %1").arg(Literal(name))), "0");
    klrfbtest::Execute(conn, declare);
    const QString mechanisms = QStringLiteral("select rdb$mechanism from rdb$function_arguments where rdb$function_name = %1 "
                                              "order by rdb$argument_position").arg(Literal(name));
    // Position 0 is the return value, followed by the two inputs: 2 is by descriptor for the
    // result and the integer, 1 is by reference for the cstring.
    EXPECT_EQ(Rows(mechanisms), (QStringList{"2", "2", "1"})) << declare.toStdString();
    auto* back = Item<TFBUDF>(Fresh()->GetExternalFunctions(), name);
    ASSERT_NE(back, nullptr);
    klrfbtest::Execute(conn, back->GetDropSQL());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$functions where rdb$function_name = %1").arg(Literal(name))), "0");
}

// ---------------------------------------------------------------------------------------------
// Exception, generator

TEST_P(FBSourcePagesServer, AnExceptionOf78CharactersWithAQuoteAndAGeneratorAt5000000000) {
    auto* e = Item<TFBException>(schema->GetExceptions(), QStringLiteral("E_FAIL"));
    ASSERT_NE(e, nullptr);
    auto page = Show<TfrmFBEditorExceptionFrame>(e);
    EXPECT_EQ(page->memMessage->toPlainText(), QStringLiteral("It's failed"));
    // The opening text has 15 characters, its last space included, and 63 x's bring it to 78. The
    // exclamation mark typed after them is the 79th and must not appear in the stored message.
    const QString message = QStringLiteral("Gr\u00f6\u00dfe can't be ") + QString(78 - 15, QLatin1Char('x'));
    ASSERT_EQ(message.size(), 78);
    page->memMessage->selectAll();
    // The text is typed key by key, so it meets the same limit a user would, and through Keys
    // because it holds ö and ß.
    Keys(page->memMessage, message + QStringLiteral("!"));
    page->BeforeSave();
    ASSERT_TRUE(e->IsChanged());
    RunAll(conn, e->ExtractDDL({meoModified}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_FAIL'")), message)
        << "the 79th character is refused";
    page->AttachObject(nullptr);

    auto* g = Item<TFBGenerator>(schema->GetSequences(), QStringLiteral("G_ORDERS"));
    ASSERT_NE(g, nullptr);
    auto generator = Show<TfrmFBEditorGeneratorFrame>(g);
    generator->seValue->selectAll();
    // The value lies beyond the 32-bit range, whose unsigned end is 4294967295, so it survives
    // only if it is carried in 64 bits all the way.
    QTest::keyClicks(generator->seValue, QStringLiteral("5000000000"));
    // Typing alone marks the generator as changed; no BeforeSave is needed on this page.
    ASSERT_TRUE(g->IsChanged());
    RunAll(conn, g->ExtractDDL({meoModified}));
    // A step of 0 reads the generator without moving it.
    EXPECT_EQ(Value(QStringLiteral("select gen_id(G_ORDERS, 0) from rdb$database")), QStringLiteral("5000000000"));
    generator->AttachObject(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Role

TEST_P(FBSourcePagesServer, ARoleGivenThreeMoreMembersOnThePage) {
    // The server's users as the registration lists them (the users need not exist for a grant)
    IPtr<klrfbtest::TFakeServerT<TFBUser>> server(new klrfbtest::TFakeServerT<TFBUser>);
    const QStringList users{QStringLiteral("ANN"), QStringLiteral("BJ\u00d6RN"), QStringLiteral("O'NEIL X")};
    for (const QString& u : users) server->AddUser(u);
    // The server is set before the page is made, because the page offers the users found there.
    schema->SetServer(server.get());
    auto* role = Item<TFBRole>(schema->GetRoles(), QStringLiteral("R_CLERK"));
    ASSERT_NE(role, nullptr);
    {
        // The inner block ends the page's life before the schema is cleared below.
        auto page = Show<TfrmFBEditorRoleFrame>(role);
        ASSERT_TRUE(page->btnAdd->isEnabled());
        for (int i = 0; i < page->lbUsers->count(); ++i)
            if (users.contains(page->lbUsers->item(i)->text())) page->lbUsers->item(i)->setSelected(true);
        page->btnAdd->click();
        QStringList members;
        // The list is compared in order, so the new members have to be sorted in among KLR_MEMBER
        // and not added at the end.
        for (int i = 0; i < page->lbMembers->count(); ++i) members << page->lbMembers->item(i)->text();
        // with the fixture's member
        EXPECT_EQ(members, (QStringList{"ANN", "BJ\u00d6RN", "KLR_MEMBER", "O'NEIL X"}));
        RunAll(conn, role->ExtractDDL({meoModified}));
        page->AttachObject(nullptr);
    }
    // Firebird records membership of a role as privilege M, with the role's name in the relation
    // column.
    QStringList granted = Rows(QStringLiteral("select trim(rdb$user) from rdb$user_privileges where rdb$relation_name = 'R_CLERK' "
                                              "and rdb$privilege = 'M' order by rdb$user"));
    EXPECT_EQ(granted, (QStringList{"ANN", "BJ\u00d6RN", "KLR_MEMBER", "O'NEIL X"}));
    // The schema listens to the registration's users: it goes first
    schema->Clear();
    // The fake server is a local of this test and is let go when the body returns, so the schemas
    // have to be gone by then. The plain pointer is set to null because it would otherwise point
    // to a destroyed schema.
    schemas.clear();
    schema = nullptr;
}

// Runs every test above once for each entry of kEngines, with EngineName giving the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, FBSourcePagesServer, kEngines, EngineName);

}  // namespace
