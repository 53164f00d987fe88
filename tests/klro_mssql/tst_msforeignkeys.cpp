// SQL Server foreign keys: the rule words both ways, the statement per version with its action
// clauses and NOT FOR REPLICATION, the referenced table and columns (also across schemas and
// through an editor's copy), validation, search and the take-back of an edited copy.
#include <gtest/gtest.h>

#include "KlrInterfaceStubs.h"
#include "MSConstraintBench.h"

using mscons::EditAndTakeBack;
using mscons::Names;
using mscons::Raised;
using mscons::Statements;
using mscons::TBench;

namespace {

// The parent P (ID) with its key PK_P, and the child T (ID, PID), both listed in the schema
struct TFamily {
    TMSSQLTable* parent;
    TMSSQLTable* child;
    TMSSQLPrimaryKeyConstraint* key;
};

TFamily Family(TBench& b) {
    TFamily f;
    f.parent = b.Table(QStringLiteral("P"), {QStringLiteral("ID")});
    f.child = b.Table(QStringLiteral("T"), {QStringLiteral("ID"), QStringLiteral("PID")});
    f.key = b.Loaded<TMSSQLPrimaryKeyConstraint>(ctPrimaryKeyConstraint, QStringLiteral("PK_P"), f.parent,
                                                 [](TMSSQLPrimaryKeyConstraint& k) { k.SetColumnNames(Names({QStringLiteral("ID")})); });
    f.parent->AddConstraint(f.key);
    return f;
}

// A new foreign key of T (PID) to the parent's key, as an editor makes one
TMSSQLForeignKeyConstraint* NewKey(TBench& b, TFamily& f) {
    auto* fk = b.New<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint);
    fk->SetName(QStringLiteral("FK_T_P"));
    fk->SetRelation(f.child);
    fk->SetRefRelationName(f.parent->GetSearchName());
    fk->SetRefConstraintName(QStringLiteral("PK_P"));
    fk->SetReferringColumnNames(Names({QStringLiteral("PID")}));
    fk->SetReferredColumnNames(Names({QStringLiteral("ID")}));
    return fk;
}

// An index of a name and columns only (an object of its own, as the lists keep their items)
class TNamedIndex : public TObject, public klrstub::Stub_IKLR_Index {
public:
    QString Name;
    TKLR_InterfaceList Columns{otColumn};
    QString GetName() override { return Name; }
    TObject* GetImplementor() override { return this; }
    TKLR_InterfaceList* GetColumns() override { return &Columns; }
};

// The schemas a session lists
class TSchemasSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    TKLR_InterfaceList Schemas{otUnknown};
    TKLR_InterfaceList* GetSchemas() override { return &Schemas; }
};

}  // namespace

TEST(MSSQLForeignKeys, RuleWordsBothWays) {
    const std::pair<TKLR_ReferentialRule, const char*> words[] = {
        {rrRestricted, "NO ACTION"}, {rrCascade, "CASCADE"}, {rrSetNULL, "SET NULL"}, {rrSetDefault, "SET DEFAULT"}};
    for (const auto& [rule, text] : words) {
        EXPECT_EQ(klrms::GetStringFromReferentialRule(rule), QLatin1String(text));
        EXPECT_EQ(klrms::GetReferentialRuleFromString(QLatin1String(text)), rule);
        EXPECT_EQ(klrms::GetReferentialRuleFromString(QString::fromLatin1(text).replace(QLatin1Char(' '), QLatin1Char('_')).toLower()), rule);
    }
    EXPECT_EQ(klrms::GetReferentialRuleFromString(QStringLiteral("Set_Null")), rrSetNULL);
    EXPECT_EQ(Raised([] { klrms::GetStringFromReferentialRule(rrUnknown); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    EXPECT_EQ(Raised([] { klrms::GetReferentialRuleFromString(QStringLiteral("RESTRICT")); }),
              QStringLiteral("Unknown value for referentialrule (RESTRICT)"));
    EXPECT_EQ(Raised([] { klrms::GetReferentialRuleFromString(QStringLiteral("NO-ACTION")); }),
              QStringLiteral("Unknown value for referentialrule (NO-ACTION)"));
}

// A new key: no check clause on 6.5, no action clauses before 2000, both NO ACTION lines from 2000
TEST(MSSQLForeignKeys, NewKeyPerVersion) {
    const QString actions = QStringLiteral("\r\n  ON DELETE NO ACTION \r\n  ON UPDATE NO ACTION");
    struct TCase {
        const char* version;
        QString statement;
    } const cases[] = {
        {"ms65.replay", QStringLiteral("ALTER TABLE dbo.T ADD CONSTRAINT FK_T_P FOREIGN KEY (PID)\r\n  REFERENCES dbo.P (ID)")},
        {"ms70.replay", QStringLiteral("ALTER TABLE dbo.T WITH NOCHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (PID)\r\n  REFERENCES dbo.P (ID)")},
        {"ms2000.replay", QStringLiteral("ALTER TABLE dbo.T WITH NOCHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (PID)\r\n  REFERENCES dbo.P (ID)") + actions},
        {"ms2005.replay", QStringLiteral("ALTER TABLE sales.T WITH NOCHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (PID)\r\n  REFERENCES sales.P (ID)") + actions}};
    for (const TCase& c : cases) {
        TBench b(c.version);
        TFamily f = Family(b);
        auto* fk = NewKey(b, f);
        EXPECT_EQ(fk->GetDeleteRule(), rrRestricted);
        EXPECT_EQ(fk->GetUpdateRule(), rrRestricted);
        EXPECT_EQ(fk->GetCreateSQL(), c.statement) << c.version;
        EXPECT_EQ(Statements(*fk, TMetadataExtractOptions{meoVolatile}).value(0).mid(19), c.statement) << c.version;
        EXPECT_EQ(mscols::MessagesOf(fk->SaveMessages()), QStringList()) << c.version;
        fk->SetNotForReplication(true);
        EXPECT_EQ(fk->GetCreateSQL(), c.statement + QStringLiteral(" NOT FOR REPLICATION")) << c.version;
        FreeObject(fk);
    }
}

// SET NULL and SET DEFAULT, NOT FOR REPLICATION after the clauses; an unknown update rule leaves
// its clause out, an unknown delete rule fails where the clauses are written
TEST(MSSQLForeignKeys, ActionClauses) {
    TBench b("ms2005.replay");
    TFamily f = Family(b);
    auto* fk = NewKey(b, f);
    fk->SetDeleteRule(rrSetNULL);
    fk->SetUpdateRule(rrSetDefault);
    fk->SetNotForReplication(true);
    fk->SetCheckExistingRows(true);
    EXPECT_EQ(fk->GetCreateSQL().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("ALTER TABLE sales.T WITH CHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (PID)"), QStringLiteral("  REFERENCES sales.P (ID)"),
                           QStringLiteral("  ON DELETE SET NULL "), QStringLiteral("  ON UPDATE SET DEFAULT NOT FOR REPLICATION")}));
    fk->SetUpdateRule(rrUnknown);
    EXPECT_TRUE(fk->GetCreateSQL().endsWith(QStringLiteral("  ON DELETE SET NULL  NOT FOR REPLICATION")));
    fk->SetDeleteRule(rrUnknown);
    EXPECT_EQ(Raised([&] { fk->GetCreateSQL(); }), QStringLiteral("(GetStringFromReferentialRule): unknown rule."));
    FreeObject(fk);

    TBench seven("ms70.replay");
    TFamily g = Family(seven);
    auto* old = NewKey(seven, g);
    old->SetDeleteRule(rrUnknown);
    old->SetUpdateRule(rrCascade);
    EXPECT_EQ(old->GetCreateSQL(), QStringLiteral("ALTER TABLE dbo.T WITH NOCHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (PID)\r\n  REFERENCES dbo.P (ID)"));
    FreeObject(old);
}

// The three errors and the warning for a reference to a unique index of the referenced table
TEST(MSSQLForeignKeys, Validation) {
    TNamedIndex index;
    index.Name = QStringLiteral("UX_P");
    TBench b("ms2000.replay");
    TFamily f = Family(b);
    auto* empty = b.New<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint);
    empty->SetName(QStringLiteral("FK"));
    EXPECT_EQ(mscols::MessagesOf(empty->SaveMessages()),
              (QStringList{QStringLiteral("E|No referred table selected."), QStringLiteral("E|No referring columns selected.")}));
    auto* fk = NewKey(b, f);
    fk->SetReferringColumnNames(Names({QStringLiteral("PID"), QStringLiteral("ID")}));
    EXPECT_EQ(mscols::MessagesOf(fk->SaveMessages()), QStringList{QStringLiteral("E|Number of referring columns and referred columns isn't equal.")});
    fk->SetReferringColumnNames(Names({QStringLiteral("PID")}));
    f.parent->AddIndex(&index);
    fk->SetRefConstraintName(QStringLiteral("UX_P"));
    EXPECT_EQ(mscols::MessagesOf(fk->SaveMessages()),
              QStringList{QStringLiteral("W|Referential constraint is \"pointing\" to a unique index, not a constraint.")});
    fk->SetRefConstraintName(QStringLiteral("PK_P"));
    EXPECT_EQ(mscols::MessagesOf(fk->SaveMessages()), QStringList());
    f.parent->RemoveIndex(&index);
    FreeObject(fk);
    FreeObject(empty);
}

// The referring columns need the table and each name in it; the referred ones are the referenced
// key's, asked anew; a constraint's table known by name only is dropped by that name
TEST(MSSQLForeignKeys, ColumnsAndTheTableByName) {
    TBench b("ms2000.replay");
    TFamily f = Family(b);
    auto* fk = NewKey(b, f);
    EXPECT_EQ(fk->GetReferringColumns()->Get(0)->GetImplementor(), mscons::ColumnOf(f.child, QStringLiteral("PID"))->GetImplementor());
    EXPECT_EQ(fk->GetReferredColumns(), f.key->GetColumns());
    EXPECT_EQ(fk->GetExtendedText(), QStringLiteral("PID"));
    fk->SetReferringColumnNames(Names({QStringLiteral("pid")}));
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Raised([&] { fk->GetReferringColumns(); }), QStringLiteral("Field name not found in TMSSQLForeignKeyConstraint.GetColumns: pid"));
    EXPECT_TRUE(Statements(*fk, TMetadataExtractOptions{meoVolatile})
                    .value(0)
                    .startsWith(QStringLiteral("Create Constraint: ALTER TABLE dbo.T WITH NOCHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (pid)")));
    fk->New();
    EXPECT_EQ(fk->GetReferringColumnNames()->Count() + fk->GetReferredColumnNames()->Count(), 0);
    FreeObject(fk);

    auto* loose = b.New<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint);
    loose->SetName(QStringLiteral("FK_X"));
    loose->SetRelationName(QStringLiteral("Zürich Orders"));
    EXPECT_EQ(loose->GetDropSQL(), QStringLiteral("ALTER TABLE \"Zürich Orders\" DROP CONSTRAINT FK_X"));
    auto* looseCopy = dynamic_cast<TMSSQLForeignKeyConstraint*>(loose->Copy()->GetImplementor());
    EXPECT_EQ(looseCopy->GetDropSQL(), loose->GetDropSQL());
    FreeObject(looseCopy);
    EXPECT_TRUE(Raised([&] { loose->GetReferringColumns(); }).contains(QStringLiteral("Constraint FK_X has no table assigned.")));
    FreeObject(loose);
}

// A referenced table that is not in the list: its name, which holds its schema, delimited alone;
// names with a quote, a blank and an umlaut
TEST(MSSQLForeignKeys, ReferencedTableOutsideTheList) {
    TBench b("ms2005.replay");
    TMSSQLTable* t = b.Table(QStringLiteral("Zürich Orders"), {QStringLiteral("O'Brien"), QStringLiteral("a b")});
    auto* fk = b.New<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint);
    fk->SetName(QStringLiteral("it's \"x\""));
    fk->SetRelation(t);
    fk->SetRefRelationSchemaName(QStringLiteral("hr"));
    fk->SetRefRelationName(QStringLiteral("hr.Zürich Staff"));
    fk->SetRefConstraintName(QStringLiteral("PK_Staff"));
    fk->SetReferringColumnNames(Names({QStringLiteral("O'Brien"), QStringLiteral("a b")}));
    fk->SetReferredColumnNames(Names({QStringLiteral("it's"), QStringLiteral("Zürich")}));
    EXPECT_EQ(fk->GetCreateSQL().split(QStringLiteral("\r\n")).mid(0, 2),
              (QStringList{QStringLiteral("ALTER TABLE sales.\"Zürich Orders\" WITH NOCHECK ADD CONSTRAINT \"it's \"\"x\"\"\" FOREIGN KEY (\"O'Brien\", \"a b\")"),
                           QStringLiteral("  REFERENCES hr.\"Zürich Staff\" (\"it's\", \"Zürich\")")}));
    auto* copy = dynamic_cast<TMSSQLForeignKeyConstraint*>(fk->Copy()->GetImplementor());
    EXPECT_EQ(copy->GetCreateSQL(), fk->GetCreateSQL());
    FreeObject(copy);
    FreeObject(fk);
}

// The referenced schema goes with the copy and comes back with the take-over, so the copy finds
// the referenced key in the other schema of the session
TEST(MSSQLForeignKeys, ReferencedSchemaThroughACopy) {
    TSchemasSession session;
    TBench b("ms2005.replay");
    auto hr = b.server.Schema<mscons::TListedSchema>(QStringLiteral("hr"));
    session.Schemas.Add(b.schema.get());
    session.Schemas.Add(hr.get());
    b.schema->SetSession(&session);
    hr->SetSession(&session);
    // the parent hr.P with its key, made in the schema hr
    b.schema.swap(hr);
    TFamily f = Family(b);
    b.schema.swap(hr);
    TMSSQLTable* child = b.Table(QStringLiteral("T"), {QStringLiteral("PID")});
    auto* fk = b.Loaded<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint, QStringLiteral("FK_T_P"), child, [](TMSSQLForeignKeyConstraint& k) {
        k.SetRefRelationSchemaName(QStringLiteral("hr"));
        k.SetRefRelationName(QStringLiteral("hr.P"));
        k.SetRefConstraintName(QStringLiteral("PK_P"));
        k.SetReferringColumnNames(Names({QStringLiteral("PID")}));
        k.SetReferredColumnNames(Names({QStringLiteral("ID")}));
    });
    EXPECT_EQ(fk->GetReferredColumns(), f.key->GetColumns());
    auto* copy = dynamic_cast<TMSSQLForeignKeyConstraint*>(fk->Copy()->GetImplementor());
    EXPECT_EQ(copy->GetRefRelationSchemaName(), QStringLiteral("hr"));
    EXPECT_EQ(copy->GetReferredColumns(), f.key->GetColumns());
    FreeObject(copy);
    // an editor points a key of the own schema at hr.P
    auto* own = b.Loaded<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint, QStringLiteral("FK_T_P2"), child, [](TMSSQLForeignKeyConstraint& k) {
        k.SetRefRelationSchemaName(QStringLiteral("sales"));
        k.SetReferringColumnNames(Names({QStringLiteral("PID")}));
    });
    EditAndTakeBack(own, [](TMSSQLForeignKeyConstraint& k) {
        k.SetRefRelationSchemaName(QStringLiteral("hr"));
        k.SetRefRelationName(QStringLiteral("hr.P"));
        k.SetRefConstraintName(QStringLiteral("PK_P"));
        k.SetReferredColumnNames(Names({QStringLiteral("ID")}));
    });
    EXPECT_EQ(own->GetRefRelationSchemaName(), QStringLiteral("hr"));
    EXPECT_EQ(own->GetReferredColumns(), f.key->GetColumns());
    session.Schemas.Clear();
    b.schema->SetSession(nullptr);
    hr->SetSession(nullptr);
}

// The name, then the referring and the referred column names; nothing with foNoName
TEST(MSSQLForeignKeys, Search) {
    TBench b("ms2000.replay");
    TFamily f = Family(b);
    auto* fk = NewKey(b, f);
    EXPECT_EQ(mscons::SearchHits(*fk, "id", TFindOptions{foPartialMatch}), (QStringList{QStringLiteral("4:PID@-1"), QStringLiteral("4:ID@-1")}));
    EXPECT_EQ(mscons::SearchHits(*fk, "fk_t_p", TFindOptions{}), QStringList{QStringLiteral("0:FK_T_P@-1")});
    EXPECT_EQ(mscons::SearchHits(*fk, "fk_t_p", TFindOptions{foCaseSensitive}), QStringList());
    EXPECT_EQ(mscons::SearchHits(*fk, "ID", TFindOptions{foNoName}), QStringList());
    FreeObject(fk);
}

// The statements of an edited copy and those after the take-back are the same
TEST(MSSQLForeignKeys, CopyTakenBack) {
    TBench b("ms2000.replay");
    TFamily f = Family(b);
    auto* fk = b.Loaded<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint, QStringLiteral("FK_T_P"), f.child, [&](TMSSQLForeignKeyConstraint& k) {
        k.SetRefRelationSchemaName(b.schema->GetName());
        k.SetRefRelationName(QStringLiteral("dbo.P"));
        k.SetRefConstraintName(QStringLiteral("PK_P"));
        k.SetReferringColumnNames(Names({QStringLiteral("PID")}));
        k.SetReferredColumnNames(Names({QStringLiteral("ID")}));
        k.SetDeleteRule(rrCascade);
    });
    fk->GetReferringColumns();
    const auto [edited, takenBack] = EditAndTakeBack(fk, [](TMSSQLForeignKeyConstraint& k) {
        EXPECT_EQ(k.GetDeleteRule(), rrCascade);
        k.SetDeleteRule(rrRestricted);
        k.SetUpdateRule(rrCascade);
        k.SetNotForReplication(true);
        k.SetCheckExistingRows(true);
        k.SetReferringColumnNames(Names({QStringLiteral("ID")}));
    });
    EXPECT_EQ(edited, takenBack);
    EXPECT_EQ(takenBack.value(1), QStringLiteral("Create Constraint: ALTER TABLE dbo.T WITH CHECK ADD CONSTRAINT FK_T_P FOREIGN KEY (ID)\r\n  "
                                                 "REFERENCES dbo.P (ID)\r\n  ON DELETE NO ACTION \r\n  ON UPDATE CASCADE NOT FOR REPLICATION"));
}

// A key pointing at a unique index of the referenced schema takes the index's columns; one at
// neither a key nor an index fails; a new key on an editor's copy of its table looks its
// referring columns up in that copy when it is saved
TEST(MSSQLForeignKeys, ReferredIndexAndANewKeyOnACopy) {
    TBench b("ms70.replay");
    TFamily f = Family(b);
    auto* index = new TNamedIndex;
    index->Name = QStringLiteral("UX_P");
    index->Columns.Add(mscons::ColumnOf(f.parent, QStringLiteral("ID")));
    b.schema->GetIndices()->Add(index);
    auto* fk = NewKey(b, f);
    fk->SetRefConstraintName(QStringLiteral("UX_P"));
    EXPECT_EQ(fk->GetReferredColumns(), &index->Columns);
    fk->SetRefConstraintName(QStringLiteral("Nothing"));
    EXPECT_TRUE(Raised([&] { fk->GetReferredColumns(); }).contains(QStringLiteral("no key or index \"Nothing\"")));
    index->Columns.Clear();
    FreeObject(fk);

    auto* tableCopy = dynamic_cast<TMSSQLTable*>(f.child->Copy()->GetImplementor());
    auto* fresh = b.New<TMSSQLForeignKeyConstraint>(ctForeignKeyConstraint);
    fresh->SetName(QStringLiteral("FK_New"));
    fresh->SetRelation(tableCopy);
    fresh->SetReferringColumnNames(Names({QStringLiteral("PID")}));
    fresh->GetReferringColumns();
    tableCopy->RemoveColumn(mscons::ColumnOf(tableCopy, QStringLiteral("PID")));
    auto* again = new TMSSQLColumn;
    again->SetName(QStringLiteral("PID"));
    again->SetDatatype(dtInt32);
    tableCopy->AddColumn(again);
    fresh->Loaded();
    EXPECT_EQ(fresh->GetReferringColumns()->Get(0)->GetImplementor(), static_cast<TObject*>(again));
    FreeObject(fresh);
    FreeObject(tableCopy);
}
