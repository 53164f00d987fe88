// The texts a drop into an editor inserts, by source: catalog snippets, navigator nodes (a
// routine's parameter folders, a column folder, any other node) and lists of object names.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KRegistry.h"
#include "KlrInterfaceStubs.h"
#include "tvSettings.h"
#include "uCatalogs.h"
#include "uEditorDropTexts.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Object.h"
#include "uSettings.h"

namespace {

// Calls the functions that build drop texts directly with catalog items, navigator nodes, caption
// lists and drag payloads, so no editor or mouse is needed. The small stub classes supply just the
// names, counts and types that those functions ask for. The caret column serves as an indent: the
// first line goes in at the caret and later lines get that many spaces. EDITORDRAGDROP_DropText
// chooses the builder by the payload's SourceTag, and the line break is passed in by the caller.
const QString CRLF = QStringLiteral("\r\n");

class Param : public klrstub::Stub_IKLR_RoutineParameter {
public:
    explicit Param(const QString& name) : Name(name) {}
    QString Name;
    QString GetName() override { return Name; }
};

// Owns its parameters and lends out plain pointers to them. The index is not checked, so callers
// have to stay below the matching count.
class Procedure : public klrstub::Stub_IKLR_StoredProcedure {
public:
    std::vector<std::unique_ptr<Param>> In, Out;
    int GetInputCount() override { return int(In.size()); }
    int GetOutputCount() override { return int(Out.size()); }
    IKLR_RoutineParameter* GetInputParameter(int i) override { return In[size_t(i)].get(); }
    IKLR_RoutineParameter* GetOutputParameter(int i) override { return Out[size_t(i)].get(); }
};

// Lists hold their objects by implementor
class Column : public TObject, public klrstub::Stub_IKLR_Column {
public:
    explicit Column(const QString& name) : Name(name) {}
    QString Name;
    QString GetName() override { return Name; }
    TObject* GetImplementor() override { return this; }
    TKLR_ObjectType GetObjectType() override { return otColumn; }
};

class Table : public klrstub::Stub_IKLR_Table {
public:
    QString GetName() override { return QStringLiteral("EMPLOYEE"); }
};

TEST(EditorDropTexts, ACatalogSnippetIsIndentedByTheCaretColumnAndAGroupInsertsNothing) {
    TCatalogCodeItem item(QStringLiteral("select"), nullptr);
    item.SetText({QStringLiteral("select *"), QStringLiteral("from T"), QStringLiteral("where A = 1")});
    // With the caret at column 4 the first line gets no spaces, since the caret already stands
    // there, and the next two get four each. A line break also follows the last line, unlike in
    // the name lists further down.
    EXPECT_EQ(EDITORDRAGDROP_CatalogText(&item, 4, CRLF),
              QStringLiteral("select *\r\n    from T\r\n    where A = 1\r\n"));
    EXPECT_EQ(EDITORDRAGDROP_CatalogText(&item, 0, QStringLiteral("\n")), QStringLiteral("select *\nfrom T\nwhere A = 1\n"));
    TCatalogGroupItem group(QStringLiteral("Queries"), nullptr);
    // Groups and null items both give an empty text, not an error, so a drop of either changes
    // nothing.
    EXPECT_EQ(EDITORDRAGDROP_CatalogText(&group, 4, CRLF), QString());
    EXPECT_EQ(EDITORDRAGDROP_CatalogText(nullptr, 4, CRLF), QString());
    // The prefix is not used for snippets
    TEditorDragMimeData payload;
    payload.SourceTag = KLR_DRAGSOURCE_CATALOG;
    payload.CatalogItem = &item;
    EXPECT_EQ(EDITORDRAGDROP_DropText(payload, 2, QStringLiteral(":"), true, CRLF),
              QStringLiteral("select *\r\n  from T\r\n  where A = 1\r\n"));
}

TEST(EditorDropTexts, NavigatorNodesGiveParameterNamesColumnNamesOrTheirOwnName) {
    Procedure proc;
    proc.In.push_back(std::make_unique<Param>(QStringLiteral("A")));
    proc.In.push_back(std::make_unique<Param>(QStringLiteral("B")));
    proc.Out.push_back(std::make_unique<Param>(QStringLiteral("TOTAL")));
    // The list takes plain pointers to columns that live on the stack, which is why it has to be
    // emptied again further down.
    TKLR_InterfaceList columns(otColumn);
    Column id(QStringLiteral("ID")), name(QStringLiteral("NAME")), born(QStringLiteral("BORN"));
    columns.Add(&id);
    columns.Add(&name);
    columns.Add(&born);
    Table table;

    // A parameter folder is known by its kind and finds the routine through the last field, its
    // parent. The column folder instead carries its list, and an ordinary node carries its object.
    TDragNavNode inputs{QStringLiteral("Input Parameters"), KLR_NAVKIND_INPUTPARAMS, nullptr, nullptr, &proc};
    TDragNavNode outputs{QStringLiteral("Output Parameters"), KLR_NAVKIND_OUTPUTPARAMS, nullptr, nullptr, &proc};
    TDragNavNode folder{QStringLiteral("Columns"), 0, &columns, nullptr, &table};
    TDragNavNode object{QStringLiteral("EMPLOYEE"), 0, nullptr, &table, nullptr};
    struct Case {
        const char* what;
        const TDragNavNode* node;
        int column;
        QString prefix;
        QString expected;
    } cases[] = {
        {"inputs at column 0", &inputs, 0, QString(), QStringLiteral("A, \r\nB")},
        {"inputs with colon", &inputs, 0, QStringLiteral(":"), QStringLiteral(":A, \r\n:B")},
        {"inputs indented", &inputs, 3, QStringLiteral(":"), QStringLiteral(":A, \r\n   :B")},
        {"outputs", &outputs, 0, QString(), QStringLiteral("TOTAL")},
        {"column folder", &folder, 2, QString(), QStringLiteral("ID, \r\n  NAME, \r\n  BORN")},
        {"a node with a prefix", &object, 5, QStringLiteral(":"), QStringLiteral(":EMPLOYEE")},
        {"a node without prefix", &object, 0, QString(), QStringLiteral("EMPLOYEE")},
    };
    // For "inputs indented", column 3 and the prefix ":" turn A and B into ":A, ", a line break,
    // three spaces and ":B". The prefix goes before each name, and the separator's comma and space
    // stay at the end of the line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EDITORDRAGDROP_NavigatorText(*c.node, c.column, c.prefix, CRLF), c.expected);
    }
    // The three columns were declared after the list and so are destroyed before it. Emptying the
    // list now keeps its destructor from meeting pointers to them.
    columns.Clear();  // the columns are the test's own

    // A parameter folder under anything but a routine is a programming error
    TDragNavNode wrong{QStringLiteral("Input Parameters"), KLR_NAVKIND_INPUTPARAMS, nullptr, nullptr, &table};
    EXPECT_THROW(EDITORDRAGDROP_NavigatorText(wrong, 0, QString(), CRLF), EAssertionFailed);
    // No focused node inserts nothing
    TEditorDragMimeData payload;
    // The tag alone selects the navigator branch; the payload's node was never set, and that has
    // to be handled before its caption or kind is read.
    payload.SourceTag = KLR_DRAGSOURCE_NAVIGATOR;
    EXPECT_EQ(EDITORDRAGDROP_DropText(payload, 0, QString(), true, CRLF), QString());
}

TEST(EditorDropTexts, ListCaptionsAreJoinedOnOneLineOrOneUnderTheOther) {
    const QStringList three{QStringLiteral("EMPLOYEE"), QStringLiteral("DEPARTMENT"), QStringLiteral("PROJECT")};
    struct Case {
        const char* what;
        QStringList captions;
        int column;
        QString prefix;
        bool feedLine;
        QString expected;
    } cases[] = {
        {"three, feed line off", three, 4, QString(), false, QStringLiteral("EMPLOYEE, DEPARTMENT, PROJECT")},
        {"three, feed line on", three, 4, QString(), true,
         QStringLiteral("EMPLOYEE, \r\n    DEPARTMENT, \r\n    PROJECT")},
        {"three with colon", three, 0, QStringLiteral(":"), false, QStringLiteral(":EMPLOYEE, :DEPARTMENT, :PROJECT")},
        {"one", {QStringLiteral("EMPLOYEE")}, 4, QStringLiteral(":"), true, QStringLiteral(":EMPLOYEE")},
        {"none", {}, 4, QString(), true, QString()},
    };
    // With the line feed off, the caret column has no effect and the names are joined by a comma
    // and a space. With it on, column 4 puts four spaces before the second and third names. A
    // single caption gets neither separator nor break in either mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EDITORDRAGDROP_CaptionsText(c.captions, c.column, c.prefix, c.feedLine, CRLF), c.expected);
    }
}

TEST(EditorDropTexts, OnlyAPayloadWithATagBelowMinusOneIsAccepted) {
    QMimeData plain;
    plain.setText(QStringLiteral("select 1"));
    // Ordinary text is refused although it could be inserted, because only the editor's own
    // payload type counts here; null is refused as well.
    EXPECT_FALSE(EDITORDRAGDROP_Accepts(&plain));
    EXPECT_FALSE(EDITORDRAGDROP_Accepts(nullptr));
    // These values lie on and above the limit: -1 itself is already refused.
    for (int tag : {-1, 0, 5}) {
        TEditorDragMimeData p;
        p.SourceTag = tag;
        EXPECT_FALSE(EDITORDRAGDROP_Accepts(&p)) << tag;
    }
    // The bare -2 shows that the rule is a limit and not a list of known sources. A new source
    // constant therefore has to be below -1.
    for (int tag : {KLR_DRAGSOURCE_CATALOG, KLR_DRAGSOURCE_NAVIGATOR, KLR_DRAGSOURCE_OBJECTLIST, -2}) {
        TEditorDragMimeData p;
        p.SourceTag = tag;
        EXPECT_TRUE(EDITORDRAGDROP_Accepts(&p)) << tag;
    }
    TEditorDragMimeData p;
    // The payload announces its own format but no text, so a drop target that looks for plain text
    // finds nothing to insert.
    EXPECT_TRUE(p.hasFormat(TEditorDragMimeData::MimeType));
    EXPECT_FALSE(p.hasText());
}

TEST(EditorDropTexts, TheFeedLineSettingIsReadByNameAndDefaultsToOn) {
    // The settings object is global, so the default can be checked only if no store is assigned
    // yet; otherwise the next line would test that store instead.
    ASSERT_FALSE(SettingsAssigned());
    EXPECT_TRUE(EDITORDRAGDROP_DescribeDragFeedLine());
    TtvSettings store;
    // The in-memory registry keeps the test away from the user's real settings.
    store.SetRegistryStore(KRegistryStore::InMemory());
    store.Declare({SettingKey("Root", 0, 1)});
    SetSettings(&store);
    EXPECT_TRUE(EDITORDRAGDROP_DescribeDragFeedLine());  // not declared yet
    // Declared with "0", the setting reads as off, which differs from the default and so proves
    // that the stored value is really used.
    store.Declare({SettingValue("DescribeDragFeedLine", 1, 2, "0")});
    EXPECT_FALSE(EDITORDRAGDROP_DescribeDragFeedLine());
    store.GetSettingByName(QStringLiteral("DescribeDragFeedLine")).SetAsBoolean(true);
    EXPECT_TRUE(EDITORDRAGDROP_DescribeDragFeedLine());
    // The store is a local variable, so the global pointer has to be reset before the test ends or
    // later code would reach a destroyed object.
    SetSettings(nullptr);
}

}  // namespace
