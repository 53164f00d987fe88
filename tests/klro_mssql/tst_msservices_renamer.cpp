// The SQL Server object renamer over a replayed 2000 server: sp_rename's three arguments for each
// kind (an index as table and index name, "userdatatype"), a new name with a quote, a table
// whose name needs brackets, a server error reaching the caller after the commit, and a kind
// sp_rename does not rename here refused with nothing sent.
#include <gtest/gtest.h>

#include "KlrQStringPrint.h"
#include "MSServicesSupport.h"
#include "uKLR_Exceptions.h"
#include "uMSQLObjectRenamer.h"

using klrms::MSSQLRenamePart;
using klrms::TMSSQLObjectRenamer;

namespace {

// The renamer as the framework's rename action drives it
struct TRenameAction : TMSSQLObjectRenamer {
    using TMSSQLObjectRenamer::ExecuteRenameObject;
};

// An object of a kind sp_rename does not rename here
class TSequenceLike : public TMSSQLSchemaObject {
public:
    TKLR_ObjectType GetObjectType() override { return otSequence; }
};

}  // namespace

TEST(MSSQLObjectRenamer, EachKindSendsItsNamesAndTypeWordInItsOwnTransaction) {
    mssvc::TWorld w("ms2000.replay");
    auto* udt = w.dbo->CreateSchemaObject(otDomain);
    udt->SetName(QStringLiteral("Phone"));
    Supports<IKLR_SchemaObject>(udt)->SetOwnerName(QStringLiteral("dbo"));
    w.dbo->AddSchemaObject(udt);
    const struct {
        const char* what;
        IKLR_SchemaObject* object;
        const char* newName;
        const char* sql;
    } cases[] = {
        {"a table", w.t1, "t_one", "EXEC sp_rename N'dbo.t1', N't_one', 'object'"},
        {"an index: table and index name", w.index, "IX_name", "EXEC sp_rename N'dbo.t1.IX_1', N'IX_name', 'index'"},
        {"a user-defined data type", Supports<IKLR_SchemaObject>(udt), "PhoneNo", "EXEC sp_rename N'dbo.Phone', N'PhoneNo', 'userdatatype'"},
        {"a procedure", w.add, "p_plus", "EXEC sp_rename N'dbo.p_add', N'p_plus', 'object'"},
        {"a function", w.tf, "tf_all", "EXEC sp_rename N'dbo.tf_orders', N'tf_all', 'object'"},
        {"a trigger", w.trigger, "tr_first", "EXEC sp_rename N'dbo.tr_t1', N'tr_first', 'object'"},
        {"a quote in the new name doubled, the name as typed", w.t2, "o'hara", "EXEC sp_rename N'dbo.t2', N'o''hara', 'object'"},
        {"a name that needs brackets", w.details, "Order Lines", "EXEC sp_rename N'dbo.[Order Details]', N'Order Lines', 'object'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.replay->OnSql(QString::fromUtf8(c.sql), klrreplay::Reply{});
        w.replay->ClearLog();
        TRenameAction renamer;
        renamer.ExecuteRenameObject(c.object, QString::fromUtf8(c.newName));
        EXPECT_EQ(w.replay->CallLines(),
                  (QStringList{QStringLiteral("start"), QStringLiteral("execute: ") + QString::fromUtf8(c.sql), QStringLiteral("commit")}));
    }
}

TEST(MSSQLObjectRenamer, NamePartsAreBracketedWhereTheServerWouldMisreadThem) {
    const struct {
        const char* part;
        const char* written;
    } cases[] = {{"Orders", "Orders"},       {"Order Details", "[Order Details]"}, {"a.b", "[a.b]"}, {"x]y", "[x]]y]"},
                 {"select", "[select]"},    {"Zürich", "[Zürich]"},               {"_t1", "_t1"},   {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(MSSQLRenamePart(QString::fromUtf8(c.part)), QString::fromUtf8(c.written)) << c.part;
    // the owner's part too, and the index's table
    mssvc::TWorld w("ms2000.replay");
    TMSSQLTable* odd = w.Table(*w.dbo, QStringLiteral("sales.team"), QStringLiteral("a]b"), {{"id", dtInt32}});
    EXPECT_EQ(klrms::MSSQLRenameStatement(odd, QStringLiteral("ab")), QStringLiteral("EXEC sp_rename N'[sales.team].[a]]b]', N'ab', 'object'"));
}

TEST(MSSQLObjectRenamer, AServerErrorComesAfterTheCommitAndAnUnknownKindSendsNothing) {
    mssvc::TWorld w("ms2000.replay");
    klrreplay::Reply refused;
    refused.Errors << QStringLiteral("Either the parameter @objname is ambiguous or the claimed @objtype (object) is wrong.");
    w.replay->OnSql(QStringLiteral("EXEC sp_rename N'dbo.t1', N't2', 'object'"), refused);
    TRenameAction renamer;
    EXPECT_EQ(mscols::Raised([&] { renamer.ExecuteRenameObject(w.t1, QStringLiteral("t2")); }), refused.Errors[0]);
    EXPECT_EQ(w.replay->CallLines(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: EXEC sp_rename N'dbo.t1', N't2', 'object'"),
                                                  QStringLiteral("commit")}));
    EXPECT_EQ(w.t1->GetName(), QStringLiteral("t1"));

    // the framework's action: nothing sent, the schema not told, an error of the unit
    w.replay->ClearLog();
    TSequenceLike sequence;
    sequence.SetName(QStringLiteral("seq1"));
    sequence.SetSchema(w.dbo);
    TMSSQLObjectRenamer action;
    QString message;
    try {
        action.RenameObject(&sequence, QStringLiteral("seq2"));
    } catch (const EAssertionFailed& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains(QLatin1String("uMSQLObjectRenamer"))) << message.toStdString();
    EXPECT_TRUE(w.replay->CallLines().isEmpty()) << w.replay->CallLines().join(u'\n').toStdString();
    EXPECT_EQ(sequence.GetName(), QStringLiteral("seq1"));
}
