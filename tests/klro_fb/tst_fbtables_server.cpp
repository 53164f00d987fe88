// Firebird tables on the Firebird 3 test server over TCP and on the embedded engine, each with
// database files of the test's own: tables made by the module's create statements (keys named
// and server-named, global temporary tables with their ON COMMIT rule), their description
// statements, and an edited copy's alter script run on a table holding rows, then merged.
#include <gtest/gtest.h>

#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBTable.h"

// The program's client shutdown and leak suppressions come with tst_fbrelations_server.cpp

#include "KlrQStringPrint.h"

namespace {

// A new column as the table editor adds it, after the highest position
TFBField* AddNew(TFBTable& t, const QString& name, const std::function<void(TFBField&)>& fill) {
    auto* f = new TFBField;
    f->SetRelation(&t);
    f->New();
    f->SetName(name);
    f->SetPosition(t.GetColumns()->Count() == 0 ? 0 : t.FieldList()->GetHighestPosition() + 1);
    fill(*f);
    t.AddColumn(f);
    return f;
}

std::unique_ptr<TFBTable> NewTable(IKLR_Schema* s, const QString& name) {
    auto t = std::make_unique<TFBTable>();
    t->SetSchema(s);
    t->New();
    t->SetName(name);
    return t;
}

// A table as the schema's list loaders leave it: named, clean, its columns read on demand
std::unique_ptr<TFBTable> TablesLoadedTable(IKLR_Schema* s, const QString& name) {
    auto t = std::make_unique<TFBTable>();
    t->SetSchema(s);
    t->Loading();
    t->SetName(name);
    t->Loaded();
    return t;
}

QStringList ColumnNames(TFBTable& t) {
    QStringList out;
    for (int i = 0; i < t.GetColumns()->Count(); ++i) out << t.GetColumns()->Get(i)->GetName();
    return out;
}

QString Literal(const QString& text) { return IBSStringLiteral(text); }

// What both engines run: a keyed table with descriptions made by the module's statements, then
// an edited copy of it (a column dropped, one added) altered on the server and merged
void CreateDescribeAlterAndMerge(TKLR_Connection* c, TFBSchema* s) {
    const QString name = QStringLiteral("O'Neil \"T\" Ü");
    auto t = NewTable(s, name);
    t->SetPrimaryKeyName(QStringLiteral("PK_O'NEIL"));
    AddNew(*t, QStringLiteral("ID"), [](TFBField& f) {
        f.SetDatatype(dtInt32);
        f.SetPrimaryKey(true);
    });
    AddNew(*t, QStringLiteral("GONE"), [](TFBField& f) { f.SetDatatype(dtInt32); });
    AddNew(*t, QStringLiteral("it's"), [](TFBField& f) {
        f.SetDatatype(dtVarChar);
        f.SetLength(QStringLiteral("20"));
        f.SetDescription(QStringLiteral("the column's, in Zürich"));
    });
    t->SetDescription(QStringLiteral("Mr O'Neil's table"));
    fbtest::RunAll(c, t->ExtractDDL({meoScript, meoPrimaryKeyConstraint, meoObjectDescription}));
    const QString where = QStringLiteral(" where rdb$relation_name = ") + Literal(name);
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select trim(rdb$constraint_name) from rdb$relation_constraints") + where +
                                            QStringLiteral(" and rdb$constraint_type = 'PRIMARY KEY'")),
              QStringList{QStringLiteral("PK_O'NEIL")});
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$description from rdb$relations") + where),
              QStringList{QStringLiteral("Mr O'Neil's table")});
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$description from rdb$relation_fields") + where +
                                            QStringLiteral(" and rdb$field_name = 'it''s'")),
              QStringList{QStringLiteral("the column's, in Zürich")});
    klrfbtest::Execute(c, QStringLiteral("insert into %1 (ID, GONE, \"it's\") values (1, 2, 'x')").arg(t->GetDelimitedName()));

    // The edited copy of the table as the catalogue has it
    auto loaded = TablesLoadedTable(s, name);
    ASSERT_EQ(ColumnNames(*loaded), (QStringList{"ID", "GONE", "it's"}));
    std::unique_ptr<TFBTable> copy(dynamic_cast<TFBTable*>(loaded->Copy()->GetImplementor()));
    ASSERT_NE(copy, nullptr);
    copy->RemoveColumn(Supports<IKLR_Column>(copy->FieldList()->ByName(QStringLiteral("GONE"))));
    AddNew(*copy, QStringLiteral("ADDED"), [](TFBField& f) {
        f.SetDatatype(dtVarChar);
        f.SetLength(QStringLiteral("10"));
        f.SetDefault(QStringLiteral("'a''b'"));
    });
    TDDLList* alter = copy->ExtractDDL({meoModified, meoScript});
    EXPECT_EQ(klrtest::Titles(alter), QStringList{"Alter Table"});
    fbtest::RunAll(c, alter);
    loaded->ModifyFromChangedCopy(copy.get());
    EXPECT_EQ(ColumnNames(*loaded), (QStringList{"ID", "it's", "ADDED"}));
    auto again = TablesLoadedTable(s, name);
    EXPECT_EQ(ColumnNames(*again), (QStringList{"ID", "it's", "ADDED"}));
    EXPECT_EQ(Supports<IKLR_Column>(again->FieldList()->ByName(QStringLiteral("ADDED")))->GetDefault(), QStringLiteral("a'b"));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select ID || ':' || \"it's\" from %1").arg(t->GetDelimitedName())),
              QStringList{QStringLiteral("1:x")})
        << "the rows are kept";
}

}  // namespace

class FBTablesServer : public fbtest::FBServerSchema {};

TEST_F(FBTablesServer, CreatedDescribedAlteredAndMerged) {
    TKLR_Connection* c = NewDatabase(3);
    CreateDescribeAlterAndMerge(c, Connect(c));
}

// A server-named key, and global temporary tables that stay temporary with their rule
TEST_F(FBTablesServer, ServerNamedKeysAndTemporaryTables) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    ASSERT_GE(s->Version, klrfb::v3);
    auto keyed = NewTable(s, QStringLiteral("KEYED"));
    AddNew(*keyed, QStringLiteral("A"), [](TFBField& f) {
        f.SetDatatype(dtInt32);
        f.SetPrimaryKey(true);
    });
    fbtest::RunAll(c, keyed->ExtractDDL({}));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select count(*) from rdb$relation_constraints where rdb$relation_name = 'KEYED' "
                                                       "and rdb$constraint_type = 'PRIMARY KEY' and rdb$constraint_name starting 'INTEG_'")),
              QStringList{QStringLiteral("1")});

    struct Case {
        const char* name;
        TKLR_TempOnCommitBehaviour rule;
        const char* type;  // rdb$relation_type
    };
    for (const Case& k : {Case{"TMP_KEEP", tcbPreserveRows, "4"}, Case{"TMP_DROP", tcbDeleteRows, "5"}}) {
        SCOPED_TRACE(k.name);
        auto t = NewTable(s, QString::fromLatin1(k.name));
        t->SetTableType(tabGlobalTemporary);
        t->SetTempOnCommitBehaviour(k.rule);
        AddNew(*t, QStringLiteral("A"), [](TFBField& f) { f.SetDatatype(dtInt32); });
        fbtest::RunAll(c, t->ExtractDDL({meoScript}));
        EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$relation_type from rdb$relations where rdb$relation_name = '%1'")
                                                .arg(QString::fromLatin1(k.name))),
                  QStringList{QString::fromLatin1(k.type)});
    }
}

// In-process, on a file of the test's own: the same table made, described, altered and merged
TEST(FBTablesEmbedded, CreatedDescribedAlteredAndMergedOnTheEmbeddedEngine) {
    fbtest::OnEmbeddedDatabase(QStringLiteral("fbt_embedded.fdb"), [](TKLR_Connection* c, TFBSchema* s) { CreateDescribeAlterAndMerge(c, s); });
}
