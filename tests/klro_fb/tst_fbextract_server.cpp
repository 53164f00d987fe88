// The Firebird module's extraction of a database whose objects another client wrote (the
// server's own isql-fb), on the Firebird 3 test server: the extracted script loads into an empty
// database without an error, and the copy extracts to the same script.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "FBServerSupport.h"
#include "KlrIBFamilyCatalogueSupport.h"
#include "KlrIsqlSupport.h"
#include "uFBSchema.h"

#include "KlrQStringPrint.h"

namespace {

using fbtest::FBServerSchema;

// A small schema as a user writes it in isql-fb: a domain, a generator with a value, tables whose
// foreign keys keep the default rules or name them (NO ACTION among them), a view, a trigger, a
// procedure, a role with a member, grants to the role, to PUBLIC and to the procedure. The
// stored texts that start with a keyword (a default, a trigger's AS) are in the letter case the
// module writes them, so that the server's own extracts of the two compare what was read.
const char* const kOthersSchema = R"(
create domain D_AMOUNT as numeric(12, 2) DEFAULT 0 check (value >= 0);
create generator G_ORDER;
set generator G_ORDER to 7;
create table CUSTOMERS (ID integer not null primary key, NAME varchar(40) not null);
create table ORDERS (ID integer not null primary key, CUSTOMER_ID integer not null, AMOUNT D_AMOUNT,
  constraint FK_ORDERS_CUSTOMER foreign key (CUSTOMER_ID) references CUSTOMERS (ID));
create table ORDER_LINES (ORDER_ID integer not null, LINE_NO integer not null, NOTE varchar(20),
  constraint PK_ORDER_LINES primary key (ORDER_ID, LINE_NO),
  constraint FK_LINES_ORDER foreign key (ORDER_ID) references ORDERS (ID) on delete cascade on update no action);
create table NOTES (ID integer not null primary key, ORDER_ID integer, CUSTOMER_ID integer,
  constraint FK_NOTES_ORDER foreign key (ORDER_ID) references ORDERS (ID) on delete set null,
  constraint FK_NOTES_CUSTOMER foreign key (CUSTOMER_ID) references CUSTOMERS (ID) on update cascade on delete no action);
create view V_BIG_ORDERS as select ID, AMOUNT from ORDERS where AMOUNT > 100;
set term ^ ;
create trigger ORDERS_BI for ORDERS active before insert position 0 AS
begin
  if (new.ID is null) then new.ID = gen_id(G_ORDER, 1);
end^
create procedure P_ORDER_TOTAL (CUSTOMER integer) returns (TOTAL numeric(18, 2)) as
begin
  select sum(AMOUNT) from ORDERS where CUSTOMER_ID = :CUSTOMER into :TOTAL;
  suspend;
end^
set term ; ^
create role R_SALES;
grant R_SALES to KLR_CLERK;
grant select, insert on ORDERS to R_SALES;
grant execute on procedure P_ORDER_TOTAL to R_SALES;
grant select on ORDERS to procedure P_ORDER_TOTAL;
grant select on V_BIG_ORDERS to public;
commit;
)";

class FBExtractOthersSchema : public FBServerSchema {
protected:
    // The extract of the database through the module: every list, grants, descriptions and the
    // generators' values
    QString Extract(TKLR_Connection* c) {
        TFBSchema* db = Connect(c);
        for (int i = 0; i < db->GetSequences()->Count(); ++i) Supports<IKLR_Sequence>(db->GetSequences()->Get(i))->GetCurrentValue();
        return klrfbtest::ExtractAll(db, {meoScript, meoGrants, meoObjectDescription, meoViewDependenciesTracking, meoSetGenerator});
    }
    // Runs a script file with isql-fb on the database; its output, empty when it ran without an error
    QString RunIsql(TKLR_Connection* c, const QString& text) {
        const QString script = dir.File(QStringLiteral("script_%1.sql").arg(++scripts));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        const klrfbtest::TIsqlResult r = klrfbtest::IsqlRunScript(c->GetDatabaseName(), script);
        if (r.Finished && r.ExitCode == 0 && r.Output.trimmed().isEmpty()) return QString();
        return QStringLiteral("exit %1: %2").arg(r.ExitCode).arg(r.Output);
    }
    klrtest::TempDir dir;
    int scripts = 0;
};

// The script of a database written in isql-fb loads into an empty database with no error and
// the copy extracts to the same script: no system role is written, and every foreign key rule
// comes back as the catalogue held it (a default rule, RESTRICT, stays the default; NO ACTION
// stays NO ACTION)
TEST_F(FBExtractOthersSchema, AnIsqlSchemaExtractsLoadsAndExtractsAgainTheSame) {
    if (klrfbtest::IsqlPath().isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    TKLR_Connection* original = NewDatabase(3);
    ASSERT_EQ(RunIsql(original, QString::fromUtf8(kOthersSchema)), QString());
    const QString first = Extract(original);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_FALSE(first.contains(QLatin1String("RDB$ADMIN"))) << first.toStdString();

    TKLR_Connection* copy = NewDatabase(3);
    ASSERT_EQ(RunIsql(copy, first), QString()) << first.toStdString();
    const QString again = Extract(copy);
    EXPECT_EQ(again.toStdString(), first.toStdString());

    // The catalogues agree: the server's own extract of both, the server-made names aside
    const auto serversExtract = [](TKLR_Connection* c) {
        QStringList lines = klrfbtest::IsqlExtractLines(c->GetDatabaseName());
        lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("CREATE DATABASE")); });
        static const QRegularExpression made(QStringLiteral("\\b(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$)\\d+\\b"));
        return lines.join(u'\n').replace(made, QStringLiteral("\\1n"));
    };
    const QString serversOriginal = serversExtract(original);
    EXPECT_EQ(serversExtract(copy).toStdString(), serversOriginal.toStdString());
    // The catalogue's rules themselves
    const QString rules = QStringLiteral(
        "select trim(rdb$constraint_name) || ':' || trim(rdb$update_rule) || '/' || trim(rdb$delete_rule) "
        "from rdb$ref_constraints order by rdb$constraint_name");
    EXPECT_EQ(klrfbtest::FirstColumn(copy, rules), klrfbtest::FirstColumn(original, rules));
    EXPECT_EQ(klrfbtest::FirstColumn(original, rules),
              (QStringList{"FK_LINES_ORDER:NO ACTION/CASCADE", "FK_NOTES_CUSTOMER:CASCADE/NO ACTION",
                           "FK_NOTES_ORDER:RESTRICT/SET NULL", "FK_ORDERS_CUSTOMER:RESTRICT/RESTRICT"}));
}

}  // namespace
