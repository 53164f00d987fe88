// A description saved through SaveDescription on the Firebird test server and read back: the
// text beyond ASCII goes as all of its UTF-8 bytes, not as many bytes as it has characters.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "FakeModule.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_DB.h"

KLR_FB_TEST_PROGRAM();

namespace {

using klrtest::Env;

// An object whose description lives in a column of a table of its own: Firebird 3 does not let
// clients write its system tables, and the statement must name the parameter to bind it
struct TDescribedRow : fake::TFakeObject, IKLR_Describable {
    KLR_DECLARE_NEW_INSTANCE(TDescribedRow)
    QString Description;
    QString GetDescription() override { return Description; }
    void SetDescription(const QString& v) override { Description = v; }
    QString GetDescriptionSQL(TMetadataExtractOptions) override {
        return QStringLiteral("update DOCS set D = :klr_idesc where ID = 1");
    }
};

void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

QString Scalar(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    t->StartTransaction();
    q->GetSQL().SetText(sql);
    q->Open();
    const QString v = q->GetFieldAsString(0);
    q->Close();
    t->Commit();
    return v;
}

}  // namespace

TEST(FirebirdDescription, ANonAsciiDescriptionIsSavedWholeAndReadBack) {
    KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR"))
                             .filePath(QStringLiteral("klr_db_schema_description_%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    std::unique_ptr<TKLR_Connection> conn = klrfbtest::NewServerConnection(ctFirebird, file);
    klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
    Exec(conn.get(), QStringLiteral("create table DOCS (ID integer not null primary key, "
                                   "D blob sub_type text character set UTF8)"));
    Exec(conn.get(), QStringLiteral("insert into DOCS (ID) values (1)"));

    auto* schema = new fake::TFakeSchema;
    schema->SetConnection(conn.get());
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(conn.get(), false));
    const QString texts[] = {
        QString::fromUtf8("Kunden \xE2\x80\x93 Stammdaten f\xC3\xBCr \xC3\x84pfel"),
        QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 it's \"quoted\"\r\nsecond line"),
        QStringLiteral("plain ASCII"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TDescribedRow d;
        d.Description = text;
        SaveDescription(&d, schema, tr.get());
        EXPECT_FALSE(tr->GetInTransaction()) << "committed";
        EXPECT_EQ(Scalar(conn.get(), QStringLiteral("select D from DOCS where ID = 1")), text);
        EXPECT_EQ(Scalar(conn.get(), QStringLiteral("select octet_length(D) from DOCS where ID = 1")),
                  QString::number(text.toUtf8().size()));
    }
    FreeObject(schema);
    tr.reset();
    conn->DropDatabase();
}
