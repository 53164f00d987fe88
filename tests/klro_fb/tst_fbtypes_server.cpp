// Firebird domains, character sets and collations on the Firebird 3 test server over TCP and on
// the embedded engine, each with database files of the test's own: the statements the domains
// write run, and the catalogue holds what the objects held (read with direct queries).
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include "FBServerSupport.h"
#include "FBTypesSupport.h"
#include "uFBCharacterSet.h"
#include "uFBCollation.h"
#include "uFBDependency.h"

KLR_FB_TEST_PROGRAM();

using namespace fbtypes;

namespace {

// One attribute of a domain's row in rdb$fields, trimmed; "<null>" for NULL
QString Attr(TKLR_Connection* c, const char* column, const QString& domain) {
    const QStringList v = klrfbtest::FirstColumn(
        c, QStringLiteral("select %1 from rdb$fields where rdb$field_name = %2").arg(QLatin1String(column), IBSStringLiteral(domain)));
    return v.value(0, QStringLiteral("<no row>"));
}

// The attributes the tables compare, in one line: type code, sub type, character length, scale,
// NOT NULL flag, character set id, collation id
QString TypesShape(TKLR_Connection* c, const QString& domain) {
    QStringList parts;
    for (const char* column : {"rdb$field_type", "rdb$field_sub_type", "rdb$character_length", "rdb$field_scale", "rdb$null_flag",
                               "rdb$character_set_id", "rdb$collation_id"})
        parts << Attr(c, column, domain);
    return parts.join(QLatin1Char('|'));
}

// A statement of a script without the terminator it ends with
QString Unterminated(QString sql) {
    if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
    return sql;
}

// The new domains of the CREATE table, each built as the domain editor builds it
struct CreateCase {
    const char* name;
    std::function<void(TFBDomain&)> build;
    const char* shape;          // TypesShape() after CREATE
    const char* defaultSource;  // rdb$default_source
    const char* checkSource;    // rdb$validation_source
};

std::vector<CreateCase> CreateCases() {
    return {
        {"D_NAME",
         [](TFBDomain& d) {
             d.SetDatatype(dtVarChar);
             d.SetLength(QStringLiteral("20"));
             d.SetCharacterSet(QStringLiteral("UTF8"));
         },
         "37|0|20|0|<null>|4|0", "<null>", "<null>"},
        {"D_LATIN",
         [](TFBDomain& d) {
             d.SetDatatype(dtChar);
             d.SetLength(QStringLiteral("3"));
             d.SetCharacterSet(QStringLiteral("ISO8859_1"));
             d.SetCollation(QStringLiteral("DE_DE"));
         },
         "14|0|3|0|<null>|21|<de_de>", "<null>", "<null>"},
        {"D_MEMO",
         [](TFBDomain& d) {
             d.SetDatatype(dtBLOB);
             d.SetSubtype(QStringLiteral("1"));
             d.SetSegmentLength(0);
         },
         "261|1|<null>|0|<null>|4|0", "<null>", "<null>"},
        {"D_MEMO80",
         [](TFBDomain& d) {
             d.SetDatatype(dtBLOB);
             d.SetSubtype(QStringLiteral("0"));
             d.SetSegmentLength(80);
         },
         "261|0|<null>|0|<null>|<null>|<null>", "<null>", "<null>"},
        {"D_Who",
         [](TFBDomain& d) {
             d.SetDatatype(dtVarChar);
             d.SetLength(QStringLiteral("30"));
             d.SetCharacterSet(QStringLiteral("UTF8"));
             d.SetCollation(QStringLiteral("UNICODE_CI"));
             d.SetDefault(QStringLiteral("'O''Brien'"));
             d.SetNotNULL(true);
             d.SetCheckConstraint(QStringLiteral("CHECK (VALUE <> '')"));
         },
         "37|0|30|0|1|4|<unicode_ci>", "DEFAULT 'O''Brien'", "CHECK (VALUE <> '')"},
        {"D_MONEY",
         [](TFBDomain& d) {
             d.SetDatatype(dtNumeric);
             d.SetLength(QStringLiteral("15"));
             d.SetScale(QStringLiteral("2"));
             d.SetDefault(QStringLiteral("0"));
         },
         "16|1|<null>|-2|<null>|<null>|<null>", "DEFAULT 0", "<null>"},
        {"D_DAY",
         [](TFBDomain& d) {
             d.SetDatatype(dtDate);
             d.SetDefault(QStringLiteral("TODAY"));
         },
         "12|<null>|<null>|0|<null>|<null>|<null>", "DEFAULT 'TODAY'", "<null>"},
        {"D_FLAG",
         [](TFBDomain& d) {
             d.SetDatatype(dtBoolean);
             d.SetDefault(QStringLiteral("TRUE"));
             d.SetNotNULL(true);
             d.SetCheckConstraint(QStringLiteral("CHECK(VALUE IN (TRUE, FALSE))"));
         },
         "23|<null>|<null>|0|1|<null>|<null>", "DEFAULT TRUE", "CHECK (VALUE IN (TRUE, FALSE))"},
        {"D_GRID",
         [](TFBDomain& d) {
             d.SetDatatype(dtInt32);
             d.AddArrayDimension(1, 10);
             d.AddArrayDimension(-3, 3);
         },
         "8|0|<null>|0|<null>|<null>|<null>", "<null>", "<null>"},
    };
}

// The ids of a collation, as rdb$collations holds them
int CollationId(TKLR_Connection* c, const char* name) {
    return klrfbtest::FirstColumn(c, QStringLiteral("select rdb$collation_id from rdb$collations where rdb$collation_name = '%1'")
                                         .arg(QLatin1String(name)))
        .value(0)
        .toInt();
}

}  // namespace

class FBTypesServer : public fbtest::FBServerSchema {};

// Every CREATE DOMAIN text runs, and the catalogue holds the type, length, scale, default,
// NOT NULL flag, check, character set and collation the object held
TEST_F(FBTypesServer, CreateDomainTextsRunAndTheCatalogueHoldsWhatTheObjectsHeld) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    ASSERT_EQ(s->Version, klrfb::v3);
    for (const CreateCase& cc : CreateCases()) {
        auto d = Made(s, QString::fromLatin1(cc.name), dtUnknown);
        cc.build(*d);
        const QString sql = d->GetCreateSQL();
        ASSERT_NO_THROW(klrfbtest::Execute(c, sql)) << sql.toStdString();
        QString shape = QString::fromLatin1(cc.shape);
        shape.replace(QStringLiteral("<de_de>"), QString::number(CollationId(c, "DE_DE")));
        shape.replace(QStringLiteral("<unicode_ci>"), QString::number(CollationId(c, "UNICODE_CI")));
        EXPECT_EQ(TypesShape(c, d->GetName()).toStdString(), shape.toStdString()) << sql.toStdString();
        EXPECT_EQ(Attr(c, "rdb$default_source", d->GetName()), QString::fromUtf8(cc.defaultSource)) << cc.name;
        EXPECT_EQ(Attr(c, "rdb$validation_source", d->GetName()), QString::fromUtf8(cc.checkSource)) << cc.name;
        // The type code reads back as the object's datatype
        const int16_t type = int16_t(Attr(c, "rdb$field_type", d->GetName()).toInt());
        const int16_t sub = int16_t(Attr(c, "rdb$field_sub_type", d->GetName()).toInt());
        EXPECT_EQ(klrfb::IntToDataType(s, type, sub, -1), d->GetDatatype()) << cc.name;
    }
    EXPECT_EQ(Attr(c, "rdb$segment_length", QStringLiteral("D_MEMO80")), QStringLiteral("80"));
    EXPECT_EQ(Attr(c, "rdb$field_precision", QStringLiteral("D_MONEY")), QStringLiteral("15"));
    EXPECT_EQ(Attr(c, "rdb$dimensions", QStringLiteral("D_GRID")), QStringLiteral("2"));
    EXPECT_EQ(klrfbtest::FirstColumn(c, QStringLiteral("select rdb$lower_bound || ':' || rdb$upper_bound from rdb$field_dimensions "
                                                       "where rdb$field_name = 'D_GRID' order by rdb$dimension")),
              (QStringList{"1:10", "-3:3"}));
}

// Every ALTER DOMAIN text of the table runs on a domain made as the catalogue held it, and the
// catalogue then holds the changed default, type or check
TEST_F(FBTypesServer, AlterDomainTextsRunAndChangeWhatTheyName) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    struct Case {
        const char* create;                          // the domain as it stands
        std::function<void(TFBDomain&)> load;        // what a loader reads of it
        std::function<void(TFBDomain&)> change;      // the editor's change, if any
        const char* column;                          // the rdb$fields column to look at
        const char* after;                           // its value after the ALTER
    };
    const auto loadDefault = [](TKLR_Datatype t, const char* def) {
        return [t, def](TFBDomain& d) {
            d.SetDatatype(t);
            d.SetLength(QStringLiteral("10"));
            d.SetDefault(QString::fromUtf8(def));
        };
    };
    const auto setDefault = [](const char* def) {
        return [def](TFBDomain& d) { d.SetDefault(QString::fromUtf8(def)); };
    };
    const Case cases[] = {
        {"timestamp", loadDefault(dtDateTime, ""), setDefault("'NOW'"), "rdb$default_source", "DEFAULT 'NOW'"},
        {"date", loadDefault(dtDate, ""), setDefault("'TODAY'"), "rdb$default_source", "DEFAULT 'TODAY'"},
        {"date default current_date", loadDefault(dtDate, "current_date"), setDefault("'2020-01-31'"), "rdb$default_source",
         "DEFAULT '2020-01-31'"},
        {"varchar(10)", loadDefault(dtVarChar, ""), setDefault("USER"), "rdb$default_source", "DEFAULT USER"},
        {"integer default 1", loadDefault(dtInt32, "1"), setDefault("NULL"), "rdb$default_source", "DEFAULT NULL"},
        {"varchar(10)", loadDefault(dtVarChar, ""), setDefault("'abc'"), "rdb$default_source", "DEFAULT 'abc'"},
        {"integer default 5", loadDefault(dtInt32, "5"), setDefault("0"), "rdb$default_source", "DEFAULT 0"},
        {"varchar(10) default 'x'", loadDefault(dtVarChar, "'x'"), [](TFBDomain& d) { d.SetDefault(QStringLiteral("O'Brien")); },
         "rdb$default_source", "DEFAULT 'O''Brien'"},
        {"integer default 7", loadDefault(dtInt32, "7"), [](TFBDomain& d) { d.SetDefault(QString()); }, "rdb$default_source", "<null>"},
        {"integer", loadDefault(dtInt32, ""), [](TFBDomain& d) { d.SetDatatype(dtInt64); }, "rdb$field_type", "16"},
        {"varchar(10)", loadDefault(dtVarChar, ""), [](TFBDomain& d) { d.SetLength(QStringLiteral("40")); }, "rdb$character_length",
         "40"},
        {"integer check (value > 0)",
         [](TFBDomain& d) {
             d.SetDatatype(dtInt32);
             d.SetCheckConstraint(QStringLiteral("check (value > 0)"));
         },
         [](TFBDomain& d) { d.SetCheckConstraint(QStringLiteral("VALUE > 1")); }, "rdb$validation_source", "CHECK (VALUE > 1)"},
        {"integer check (value > 0)",
         [](TFBDomain& d) {
             d.SetDatatype(dtInt32);
             d.SetCheckConstraint(QStringLiteral("check (value > 0)"));
         },
         [](TFBDomain& d) { d.SetCheckConstraint(QString()); }, "rdb$validation_source", "<null>"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const QString name = QStringLiteral("D_ALTER_%1").arg(++n);
        klrfbtest::Execute(c, QStringLiteral("create domain %1 as %2").arg(name, QString::fromUtf8(k.create)));
        auto d = Loaded(s, name, dtUnknown, k.load);
        if (k.change) k.change(*d);
        const QStringList statements = Statements(d->ExtractDDL({meoModified, meoScript}));
        ASSERT_FALSE(statements.isEmpty()) << k.create;
        for (const QString& sql : statements) ASSERT_NO_THROW(klrfbtest::Execute(c, Unterminated(sql))) << sql.toStdString();
        EXPECT_EQ(Attr(c, k.column, name), QString::fromUtf8(k.after)) << k.create << ": " << statements.join(" / ").toStdString();
    }
    // An unchanged domain has nothing to alter, with a default or without; a description alone
    // is its comment only, and the default's text in the catalogue stays as it was written
    klrfbtest::Execute(c, QStringLiteral("create domain D_PLAIN as integer"));
    EXPECT_EQ(Loaded(s, QStringLiteral("D_PLAIN"), dtInt32)->ExtractDDL({meoModified})->Count(), 0);
    klrfbtest::Execute(c, QStringLiteral("create domain D_KEPT as integer default 0 not null"));
    auto kept = Loaded(s, QStringLiteral("D_KEPT"), dtUnknown, loadDefault(dtInt32, "0"));
    EXPECT_EQ(kept->ExtractDDL({meoModified})->Count(), 0);
    kept->SetDescription(QStringLiteral("kept"));
    const QStringList described = Statements(kept->ExtractDDL({meoModified, meoObjectDescription, meoScript}));
    EXPECT_EQ(described, QStringList{QStringLiteral("COMMENT ON DOMAIN D_KEPT IS 'kept';")});
    for (const QString& sql : described) klrfbtest::Execute(c, Unterminated(sql));
    EXPECT_EQ(Attr(c, "rdb$default_source", QStringLiteral("D_KEPT")), QStringLiteral("default 0"));
    EXPECT_EQ(Attr(c, "rdb$description", QStringLiteral("D_KEPT")), QStringLiteral("kept"));
}

// A dialect-1 NUMERIC is stored as double precision with its scale; read back as the loaders
// read it, the definition is the NUMERIC again
TEST_F(FBTypesServer, Dialect1NumericsAndDatesReadBackAsTheyWereWritten) {
    TKLR_Connection* c = NewDatabase(1);
    TFBSchema* s = Connect(c);
    ASSERT_EQ(s->Dialect, d1);
    auto money = Made(s, QStringLiteral("D_MONEY"), dtNumeric);
    money->SetLength(QStringLiteral("15"));
    money->SetScale(QStringLiteral("2"));
    auto day = Made(s, QStringLiteral("D_DAY"), dtDate);
    day->SetDefault(QStringLiteral("NOW"));
    for (TFBDomain* d : {money.get(), day.get()}) ASSERT_NO_THROW(klrfbtest::Execute(c, d->GetCreateSQL())) << d->GetCreateSQL().toStdString();

    EXPECT_EQ(TypesShape(c, QStringLiteral("D_MONEY")).toStdString(), "27|<null>|<null>|-2|<null>|<null>|<null>");
    // The catalogue keeps no precision for a double: -1, as the loaders pass it
    EXPECT_EQ(Attr(c, "rdb$field_precision", QStringLiteral("D_MONEY")), QStringLiteral("<null>"));
    const auto field = [&](const char* column) { return int16_t(Attr(c, column, QStringLiteral("D_MONEY")).toInt()); };
    auto read = Loaded(s, QStringLiteral("D_MONEY"), dtUnknown, [&](TFBDomain& d) {
        d.SetScale(QString::number(-field("rdb$field_scale")));
        d.SetDatatype(klrfb::IntToDataType(s, field("rdb$field_type"), field("rdb$field_sub_type"), -1));
    });
    EXPECT_EQ(read->GetDatatype(), dtNumeric);
    EXPECT_EQ(read->GetStorageDatatype(), dtDouble);
    EXPECT_EQ(read->GetDataTypeDescription(), QStringLiteral("NUMERIC(18,2)"));
    // Written again, it is the same double with the same scale
    klrfbtest::Execute(c, QStringLiteral("drop domain D_MONEY"));
    klrfbtest::Execute(c, read->GetCreateSQL());
    EXPECT_EQ(TypesShape(c, QStringLiteral("D_MONEY")).toStdString(), "27|<null>|<null>|-2|<null>|<null>|<null>");

    // A dialect-1 DATE is the timestamp type code, a date again when read
    EXPECT_EQ(Attr(c, "rdb$field_type", QStringLiteral("D_DAY")), QStringLiteral("35"));
    EXPECT_EQ(klrfb::IntToDataType(s, 35, 0, -1), dtDate);
    EXPECT_EQ(Attr(c, "rdb$default_source", QStringLiteral("D_DAY")), QStringLiteral("DEFAULT 'NOW'"));
}

// The dependencies of a domain used by two tables are the tables, each with its columns
TEST_F(FBTypesServer, ADomainUsedByTwoTablesListsBothWithTheirColumns) {
    TKLR_Connection* c = NewDatabase(3);
    for (const char* sql : {"create domain D_CODE as varchar(5)", "create table T_ONE (A D_CODE, B D_CODE, X integer)",
                            "create table \"T two\" (C D_CODE)", "create table T_NONE (Y integer)"})
        klrfbtest::Execute(c, QString::fromUtf8(sql));
    TFBSchema* s = Connect(c);
    auto d = Loaded(s, QStringLiteral("D_CODE"), dtVarChar);
    TKLR_InterfaceList* deps = d->GetDependencies();
    ASSERT_EQ(deps->Count(), 2);
    EXPECT_EQ(d->GetDependencies(), deps) << "read once";
    QStringList seen;
    for (int i = 0; i < deps->Count(); ++i) {
        auto* dep = Supports<IKLR_Dependency>(deps->Get(i));
        ASSERT_NE(dep, nullptr);
        EXPECT_NE(dynamic_cast<TFBDependency*>(dep), nullptr);
        seen << deps->Get(i)->GetName() + QLatin1Char(':') + dep->GetChildItems()->Lines().join(QLatin1Char(','));
    }
    EXPECT_EQ(seen, (QStringList{"T two:C", "T_ONE:A,B"}));
    d->ClearDependencies();
    klrfbtest::Execute(c, QStringLiteral("drop table \"T two\""));
    EXPECT_EQ(d->GetDependencies()->Count(), 1) << "read again after clearing";
}

// A description with apostrophes is saved by the domain's statement and by its script, and
// reads back as it was
TEST_F(FBTypesServer, ADescriptionWithAnApostropheIsSavedAndReadBack) {
    TKLR_Connection* c = NewDatabase(3);
    klrfbtest::Execute(c, QStringLiteral("create domain \"D_O'Brien\" as integer"));
    TFBSchema* s = Connect(c);
    auto d = Loaded(s, QStringLiteral("D_O'Brien"), dtInt32);
    const QString text = QStringLiteral("O'Brien's \"count\" in Zürich");
    d->SetDescription(text);
    klrfbtest::Execute(c, d->GetDescriptionSQL({}));
    EXPECT_EQ(Attr(c, "rdb$description", d->GetName()), text);

    d->SetDescription(QStringLiteral("it's the script's"));
    TDDLList* ddl = d->ExtractDDL({meoModified, meoObjectDescription});
    ASSERT_EQ(Titles(ddl), QStringList{QStringLiteral("Comment for domain")});
    klrfbtest::Execute(c, Unterminated(ddl->Get(0)->SQL));
    EXPECT_EQ(Attr(c, "rdb$description", d->GetName()), QStringLiteral("it's the script's"));
}

// The database's character sets and collations are listed, and a collation is found by the ids
// of its set and of itself
TEST_F(FBTypesServer, CharacterSetsAndCollationsAreListedAndFoundByIds) {
    TKLR_Connection* c = NewDatabase(3);
    TFBSchema* s = Connect(c);
    auto* sets = dynamic_cast<TFBCharacterSetList*>(s->GetCharactersets());
    ASSERT_NE(sets, nullptr);
    EXPECT_GT(sets->Count(), 20);
    ASSERT_NE(sets->CharacterSetByID(4), nullptr);
    EXPECT_EQ(sets->CharacterSetByID(4)->GetName(), QStringLiteral("UTF8"));
    EXPECT_EQ(sets->CharacterSetByID(0)->GetName(), QStringLiteral("NONE"));
    std::unique_ptr<TKLR_InterfaceList> utf8(sets->CollationsByCharacterSet(QStringLiteral("UTF8")));
    ASSERT_NE(utf8, nullptr);
    QStringList names;
    for (int i = 0; i < utf8->Count(); ++i) names << utf8->Get(i)->GetName();
    EXPECT_TRUE(names.contains(QStringLiteral("UNICODE_CI"))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("UTF8")));
    EXPECT_FALSE(names.contains(QStringLiteral("DE_DE")));
    EXPECT_EQ(s->GetCollations()->ByName(QStringLiteral("DE_DE"), QString(), false) != nullptr, true);

    const int ci = CollationId(c, "UNICODE_CI");
    IKLR_IBCollation* found = s->Collation(4, ci);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), QStringLiteral("UNICODE_CI"));
    EXPECT_EQ(found->GetCharacterSetID(), 4);
    EXPECT_EQ(s->Collation(4, 250), nullptr);
}

// In-process, on a file of the test's own: BOOLEAN and quoted defaults, and the collations
TEST(FBTypesEmbedded, DomainsAndCollationsOnTheEmbeddedEngine) {
    klrfb::VersionTable().UseFile(QString());
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("fbt_embedded.fdb"));
    std::unique_ptr<TKLR_Connection> c = klrfbtest::NewEmbeddedDatabase(ctFirebird, file);
    {
        fbtest::SchemaPtr s(new TFBSchema);
        s->SetConnection(c.get());
        ASSERT_EQ(s->Version, klrfb::v3);
        auto flag = Made(s.get(), QStringLiteral("D_FLAG"), dtBoolean);
        flag->SetDefault(QStringLiteral("FALSE"));
        auto who = Made(s.get(), QStringLiteral("D_WHO"), dtVarChar);
        who->SetLength(QStringLiteral("20"));
        who->SetDefault(QStringLiteral("'O''Brien'"));
        for (TFBDomain* d : {flag.get(), who.get()}) klrfbtest::Execute(c.get(), d->GetCreateSQL());
        EXPECT_EQ(Attr(c.get(), "rdb$field_type", QStringLiteral("D_FLAG")), QStringLiteral("23"));
        EXPECT_EQ(Attr(c.get(), "rdb$default_source", QStringLiteral("D_WHO")), QStringLiteral("DEFAULT 'O''Brien'"));

        auto loaded = Loaded(s.get(), QStringLiteral("D_WHO"), dtVarChar, [](TFBDomain& d) {
            d.SetLength(QStringLiteral("20"));
            d.SetDefault(QStringLiteral("'O''Brien'"));
        });
        for (const QString& sql : Statements(loaded->ExtractDDL({meoModified}))) klrfbtest::Execute(c.get(), sql);
        EXPECT_EQ(Attr(c.get(), "rdb$default_source", QStringLiteral("D_WHO")), QStringLiteral("DEFAULT 'O''Brien'"));

        IKLR_IBCollation* ci = s->Collation(4, CollationId(c.get(), "UNICODE_CI"));
        ASSERT_NE(ci, nullptr);
        EXPECT_EQ(ci->GetName(), QStringLiteral("UNICODE_CI"));
    }
    c->DropDatabase();
    EXPECT_FALSE(QFile::exists(file));
}
