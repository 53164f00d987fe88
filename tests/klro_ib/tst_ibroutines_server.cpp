// Stored procedures, their parameters and exceptions on the Firebird 3 test server over TCP: the
// generated statements run, the catalogue reads back what they did, and the procedures work.
#include <gtest/gtest.h>

#include "IBRoutinesSupport.h"
#include "IBServerSupport.h"
#include "IBTestSupport.h"
#include "uIBSException.h"

KLR_FB_TEST_PROGRAM();

using namespace ibrout;

namespace {

class IBRoutinesServer : public ibserver::ServerDatabase {
protected:
    // The test procedure: three inputs (NUMERIC, VARCHAR with a character set, BLOB) and two
    // outputs; `body` after AS
    std::unique_ptr<TIBSProcedure> SampleProcedure(const QString& name, const QString& body) {
        auto p = Procedure(schema.get(), name, body);
        p->Loading();
        AddParam(p.get(), {"P_AMOUNT", rptIn, dtUnknown, 15, "", 16, 1, 2});
        AddParam(p.get(), {"P_TEXT", rptIn, dtVarChar, 20, "WIN1252"});
        AddParam(p.get(), {"P_NOTE", rptIn, dtBLOB, 80});
        AddParam(p.get(), {"R_TEXT", rptOut, dtVarChar, 30, "UTF8"});
        AddParam(p.get(), {"R_COUNT", rptOut, dtUnknown, 0, "", 8});
        p->Loaded();
        return p;
    }
    QStringList Parameters(const QString& proc) {
        return Rows(QStringLiteral("select trim(p.rdb$parameter_name) || ':' || p.rdb$parameter_type || ':' || f.rdb$field_type || ':' || "
                                   "coalesce(f.rdb$field_precision, 0) || ':' || f.rdb$field_scale || ':' || coalesce(f.rdb$character_length, 0) "
                                   "from rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
                                   "where p.rdb$procedure_name = %1 order by p.rdb$parameter_type, p.rdb$parameter_number")
                        .arg(Literal(proc)));
    }
};

TEST_F(IBRoutinesServer, AProcedureIsCreatedAlteredInTwoStepsAndWhole) {
    const QString body = QStringLiteral(
        "BEGIN\r\n  R_TEXT = P_TEXT || '!';\r\n  R_COUNT = 1;\r\n  SUSPEND;\r\n  R_COUNT = 2;\r\n  SUSPEND;\r\nEND");
    for (bool script : {false, true}) {
        SCOPED_TRACE(script ? "script" : "statements");
        const QString name = script ? QStringLiteral("Größe \"x\"") : QStringLiteral("GET_ROWS");
        auto p = SampleProcedure(name, body);
        ASSERT_TRUE(p->GetIsSelectable());
        TMetadataExtractOptions options;
        if (script) options = {meoScript};
        TDDLList* create = p->ExtractDDL(options);
        for (int i = 0; i < create->Count(); ++i) {
            QString sql = create->Get(i)->SQL;
            if (sql.startsWith(QLatin1String("SET TERM"))) continue;  // a script tool's command
            sql = sql.trimmed();
            if (sql.endsWith(QLatin1String("^^"))) sql.chop(2);
            Run(sql);
        }
        const QStringList expected = {"P_AMOUNT:0:16:15:-2:0", "P_TEXT:0:37:0:0:20", "P_NOTE:0:261:0:0:0",
                                      "R_TEXT:1:37:0:0:30", "R_COUNT:1:8:0:0:0"};
        EXPECT_EQ(Parameters(name), expected);
        const QString select = QStringLiteral("select r_count from %1(1.5, 'a', 'note')").arg(p->GetDelimitedName());
        EXPECT_EQ(Rows(select), (QStringList{"1", "2"}));

        // Step one: an empty body that suspends once; step two: the body
        RunAll(p->ExtractDDL({meoModified, meoProcedureHeader}));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from %1(1.5, 'a', 'note')").arg(p->GetDelimitedName())), QStringList{"1"});
        p->SetSource(QStringLiteral("BEGIN\r\n  R_COUNT = 7;\r\n  SUSPEND;\r\nEND"));
        TDDLList* alter = p->ExtractDDL({meoModified});
        ASSERT_EQ(alter->Count(), 1);
        Run(alter->Get(0)->SQL);
        EXPECT_EQ(Rows(select), QStringList{"7"});
        // Whole: the body only, then the selectable text's rows
        p->SetSource(body);
        Run(p->ExtractDDL({meoProcedureBody})->Get(0)->SQL);
        EXPECT_EQ(Rows(QStringLiteral("select r_text from %1(1.5, 'a', 'note')").arg(p->GetDelimitedName())), (QStringList{"a!", "a!"}));
        EXPECT_EQ(Parameters(name), expected);
        Run(p->GetDropSQL());
        EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = %1").arg(Literal(name))),
                  QStringLiteral("0"));
    }
}

TEST_F(IBRoutinesServer, AnExceptionIsCreatedAlteredAndRaisedByAProcedure) {
    auto e = ibtest::Loaded<TIBSException>(schema.get(), QStringLiteral("E_DONE"));
    e->SetMessage(QStringLiteral("It's done"));
    RunAll(e->ExtractDDL({meoScript}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_DONE'")), QStringLiteral("It's done"));
    e->SetMessage(QString::fromUtf8("Größe überschritten – it's over"));
    RunAll(e->ExtractDDL({meoModified}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_DONE'")),
              QString::fromUtf8("Größe überschritten – it's over"));

    auto raise = Procedure(schema.get(), QStringLiteral("RAISE_IT"), QStringLiteral("BEGIN\r\n  EXCEPTION E_DONE;\r\nEND"));
    RunAll(raise->ExtractDDL({}));
    const QString error = RunError(QStringLiteral("execute procedure RAISE_IT"));
    EXPECT_TRUE(error.contains(QStringLiteral("E_DONE"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8("Größe überschritten"))) << error.toStdString();

    Run(raise->GetDropSQL());
    Run(e->GetDropSQL());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = 'E_DONE'")), QStringLiteral("0"));
}

TEST_F(IBRoutinesServer, CommentsOnAnExceptionAndAProcedureReadBack) {
    ASSERT_TRUE(schema->ServerIsFirebird);
    auto e = ibtest::Loaded<TIBSException>(schema.get(), QStringLiteral("E'Q"));
    e->SetMessage(QStringLiteral("m"));
    RunAll(e->ExtractDDL({}));
    auto p = Procedure(schema.get(), QStringLiteral("P'Q"), QStringLiteral("BEGIN\r\n  EXIT;\r\nEND"));
    RunAll(p->ExtractDDL({}));
    const QString text = QString::fromUtf8("Grüße, it's \"quoted\"");
    e->SetDescription(text);
    p->SetDescription(text);
    Run(e->GetDescriptionSQL({}));
    Run(p->GetDescriptionSQL({}));
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$exceptions where rdb$exception_name = 'E''Q'")), text);
    EXPECT_EQ(Value(QStringLiteral("select rdb$description from rdb$procedures where rdb$procedure_name = 'P''Q'")), text);
}

}  // namespace
