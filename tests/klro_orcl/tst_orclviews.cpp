// The Oracle view: CREATE OR REPLACE VIEW and the view's statement list against expected
// scripts (CR LF kept), the column list with names that need quotes, the query text edits, a
// new view's columns after its first save, the take-over of a copy, and the search.
#include <gtest/gtest.h>

#include "KlrExpectedScript.h"
#include "OrclRelationSupport.h"
#include "uKLR_StringList.h"
#include "uORCLView.h"

using namespace klrorcl;

namespace {

using ViewPtr = orcltest::ObjectPtr<TOrclView>;

KStringList LinesOf(const QString& text) {
    KStringList lines;
    lines.SetText(text);
    return lines;
}

// A loaded view of the schema with columns of the names and its query
ViewPtr LoadedView(IKLR_Schema* schema, const QString& name, const QStringList& columns, const QString& query) {
    ViewPtr v(new TOrclView);
    v->SetSchema(schema);
    v->SetName(name);
    v->Loading();
    v->GetViewSource()->SetText(query);
    v->Loaded();
    for (const QString& c : columns) orcltest::AddLoadedColumn(*v, c, {dtVarChar, "", "10"});
    return v;
}

// "type|item|line|text" per result
QStringList HitsOf(TSearchResults* results) {
    QStringList out;
    for (int i = 0; results && i < results->Count(); ++i) {
        const TSearchResult* r = results->Get(i);
        out << QStringLiteral("%1|%2|%3|%4").arg(int(r->ResultType)).arg(r->Item ? r->Item->GetName() : QString()).arg(r->Position).arg(r->Text);
    }
    return out;
}

}  // namespace

TEST(OrclViews, TheStatementListAgainstExpectedScripts) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    auto obrien = orcltest::LooseSchema(QStringLiteral("O'BRIEN"));
    const struct {
        const char* file;
        IKLR_Schema* schema;
        const char* name;
        QStringList columns;
        const char* query;
        const char* comment;
        TMetadataExtractOptions options;
        QStringList titles;
    } cases[] = {
        {"view_create.sql", hr.get(), "V", {"A", "B"}, "select a, b from t", "", {}, {"Create View"}},
        {"view_noschema.sql", hr.get(), "V", {"A", "B"}, "select a, b from t", "", {meoNoSchema}, {"Create View"}},
        {"view_script.sql", hr.get(), "V", {"A", "B"}, "select a, b from t", "", {meoScript}, {"Create View"}},
        {"view_script.sql", hr.get(), "V", {"A", "B"}, "select a, b from t", "", {meoScript, meoModified}, {"Alter View"}},
        // the comment only with meoObjectDescription
        {"view_script.sql", hr.get(), "V", {"A", "B"}, "select a, b from t", "Active staff", {meoScript}, {"Create View"}},
        {"view_description.sql", hr.get(), "V", {"A", "B"}, "select a, b from t", "Active staff", {meoScript, meoObjectDescription},
         {"Create View", "Set view description"}},
        // the query as written between its trimmed ends, a LIKE pattern untouched
        {"view_like.sql", hr.get(), "STAFF_V", {"ID", "NAME"},
         "\r\n  select id, name\r\n  from emp\r\n  where name like 'A%' -- 100% sure\r\n\r\n", "", {meoScript}, {"Create View"}},
        // names the server would fold or refuse are quoted; a new view's columns come from its query
        {"view_quoted.sql", obrien.get(), "Staff View", {"ID", "Total", "Net Sum", "ORDER", "Zürich"},
         "select id, total, net, ord, city from \"O'BRIEN\".emp", "Zürich's \"best\"", {meoScript, meoObjectDescription},
         {"Create View", "Set view description"}},
        {"view_nocolumns.sql", hr.get(), "V", {}, "select * from dual", "", {meoScript}, {"Create View"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ViewPtr v = LoadedView(c.schema, QString::fromUtf8(c.name), c.columns, QString::fromUtf8(c.query));
        v->Loading();
        v->Description().SetDescription(QString::fromUtf8(c.comment));
        v->Loaded();
        TDDLList* ddl = v->ExtractDDL(c.options);
        EXPECT_EQ(orcltest::TitlesOf(ddl), c.titles);
        klrtest::ExpectScript(ddl, QStringLiteral("tests/klro_orcl/expected/") + QLatin1String(c.file));
    }
    ViewPtr v = LoadedView(hr.get(), QStringLiteral("V"), {"A", "B"}, QStringLiteral("select a, b from t"));
    EXPECT_EQ(v->GetCreateSQL(), QStringLiteral("CREATE OR REPLACE VIEW HR.V (A, B)\r\nAS\r\nselect a, b from t"));
    EXPECT_EQ(v->GetColsString(), QStringLiteral("(A, B)"));
}

TEST(OrclViews, TheQueryTextAndANewViewsColumns) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    ViewPtr v = LoadedView(hr.get(), QStringLiteral("V"), {"A"}, QStringLiteral("select a from t"));
    // the same text with blank lines after it is no edit
    v->SetViewSource(LinesOf(QStringLiteral("select a from t\r\n\r\n  ")));
    EXPECT_TRUE(v->IsClean());
    v->SetViewSource(LinesOf(QStringLiteral("select a from t2")));
    EXPECT_TRUE(v->IsChanged());
    EXPECT_EQ(v->GetViewSource()->Text().trimmed(), QStringLiteral("select a from t2"));

    // a new view made by the editor: its columns go at its first save
    ViewPtr fresh(new TOrclView);
    fresh->New();
    fresh->SetSchema(hr.get());
    fresh->SetName(QStringLiteral("N"));
    auto* a = new TOrclColumn;
    a->New();
    a->SetName(QStringLiteral("A"));
    fresh->AddColumn(a);
    EXPECT_EQ(fresh->GetColsString(), QStringLiteral("(A)"));
    fresh->Loaded();
    // read again (nothing without a connection)
    EXPECT_EQ(fresh->GetColumns()->Count(), 0);
    EXPECT_EQ(fresh->GetColsString(), QString());
}

TEST(OrclViews, ACopyTakenBackKeepsTheCopysColumnOrder) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    ViewPtr v = LoadedView(hr.get(), QStringLiteral("V"), {"A", "B", "C"}, QStringLiteral("select a, b, c from t"));
    IKLR_BaseInterface* made = v->Copy();
    auto* copy = dynamic_cast<TOrclView*>(made->GetImplementor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetViewSource()->Text().trimmed(), QStringLiteral("select a, b, c from t"));
    copy->SetViewSource(LinesOf(QStringLiteral("select c, a, b from t")));
    copy->GetColumns()->Exchange(0, 2);  // C, B, A
    copy->GetColumns()->Exchange(1, 2);  // C, A, B
    v->ModifyFromChangedCopy(copy);
    EXPECT_EQ(v->GetViewSource()->Text().trimmed(), QStringLiteral("select c, a, b from t"));
    EXPECT_EQ(v->GetColsString(), QStringLiteral("(C, A, B)"));
    EXPECT_TRUE(v->IsClean());
    FreeObject(copy);
}

TEST(OrclViews, TheSearchOfNameColumnsAndQuery) {
    auto hr = orcltest::LooseSchema(QStringLiteral("HR"));
    ViewPtr v = LoadedView(hr.get(), QStringLiteral("EMP_V"), {"ID", "NAME"},
                           QStringLiteral("select id, name\r\nfrom emp\r\nwhere salary > 1000"));
    const struct {
        const char* text;
        TFindOptions options;
        QStringList hits;
    } cases[] = {
        {"emp_v", {}, {"0|EMP_V|-1|EMP_V"}},
        {"emp_v", {foCaseSensitive}, {}},
        {"EMP_V", {foCaseSensitive}, {"0|EMP_V|-1|EMP_V"}},
        {"EMP", {}, {"1|EMP_V|2|from emp"}},
        {"EMP", {foPartialMatch}, {"0|EMP_V|-1|EMP_V", "1|EMP_V|2|from emp"}},
        // a hit in the third line of the query
        {"Salary", {}, {"1|EMP_V|3|where salary > 1000"}},
        {"SALARY", {foCaseSensitive}, {}},
        // columns always by part of their name
        {"nam", {}, {"4|NAME|-1|NAME", "1|EMP_V|1|select id, name"}},
        // without names: only the query
        {"name", {foNoName}, {"1|EMP_V|1|select id, name"}},
        {"nothing", {foPartialMatch}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HitsOf(v->Search(QLatin1String(c.text), c.options)), c.hits);
    }
}
