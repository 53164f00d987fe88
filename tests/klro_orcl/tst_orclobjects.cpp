// The bases of the Oracle objects: the name messages of a new object, the owner that follows the
// schema, the session switch before a routine's statements, the statement list of the objects
// without a schema, the plain display name of database objects and the images of the kinds.
#include <gtest/gtest.h>

#include <memory>

#include "OrclTestSupport.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uORCLObject.h"

using namespace klrorcl;
using orcltest::Scenario;
using orcltest::TReplayedServer;

namespace {

class TTestOrclObject : public TOrclObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestOrclObject)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
};

class TTestOrclDDLObject : public TOrclDDLObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestOrclDDLObject)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
    // A kind's statements: the base's emptied list, then its own
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override {
        TOrclDDLObject::ExtractDDL(options);
        AddDDLItem(QStringLiteral("CREATE TABLESPACE ") + GetName(), QStringLiteral("Create Tablespace"));
        return GetDDL();
    }
};

class TTestOrclSchemaObject : public TOrclSchemaObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestOrclSchemaObject)
    TKLR_ObjectType Kind = otStoredProcedure;
    TKLR_ObjectType GetObjectType() override { return Kind; }
};

class TTestOrclDatabaseObject : public TOrclDatabaseObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestOrclDatabaseObject)
    IKLR_Schema* GetCurrentSchema() override { return nullptr; }
};

// A column of the neutral model over the module's record and base, as the module's kinds are made
class TTestOrclModelColumn : public klrmodel::TColumnT<TOrclObject, TOrclModule> {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestOrclModelColumn)
};

QStringList OrclMessagesOf(TMessageList* messages) {
    QStringList out;
    for (int i = 0; messages && i < messages->Count(); ++i)
        out << QString(QLatin1Char("MWE"[messages->Level(i)])) + QLatin1Char('|') + messages->Strings(i);
    return out;
}

QStringList ItemsOf(TDDLList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL;
    return out;
}

}  // namespace

TEST(OrclObjects, NewObjectsGetTheirNameMessages) {
    const QString reserved = QStringLiteral("E|Name \"%1\" is a reserved keyword. You must use another name.");
    const QString sql92 = QStringLiteral("W|Name \"%1\" is an SQL92/99 keyword. Consider using another name.");
    const QString alpha = QStringLiteral(
        "W|Name \"%1\" doesn't start with an alphabetic character - this will result in a delimited identifier. Consider using another "
        "name.");
    const QString special =
        QStringLiteral("W|Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.");
    const struct {
        const char* name;
        QStringList kinds;  // templates of the expected messages, %1 the name
    } cases[] = {
        {"MY_TABLE", {}},
        {"T1", {}},
        {"A$B#C@D", {}},
        // the point is a plain character of the dialect's names
        {"A.B", {}},
        // a reserved word of the dialect: the error and no SQL92/99 warning
        {"SELECT", {reserved}},
        {"date", {reserved}},
        // words of standard SQL the dialect does not reserve
        {"CASCADE", {sql92}},
        {"timestamp", {sql92}},
        {"MY TABLE", {special}},
        {"MYTABLE-1", {special}},
        {"1TABLE", {alpha}},
        {" T", {alpha}},
        // the start warning excludes the special-characters one
        {"1 TABLE", {alpha}},
        {"$X", {alpha}},
        // an underscore or a hash starts well; what follows is examined
        {"_X", {}},
        {"#TMP", {}},
        {"@V", {}},
        {"_X Y", {special}},
        {"#T-1", {special}},
        {"Zürich", {special}},
        {"Straße", {special}},
        // lower and mixed case draw no message (the schema writes them in quotes)
        {"Emp", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        QStringList expected;
        for (const QString& k : c.kinds) expected << k.arg(name);
        TTestOrclObject column;
        TTestOrclDDLObject tablespace;
        TTestOrclSchemaObject procedure;
        TTestOrclDatabaseObject directory;
        for (TKLR_BaseObject* o : std::initializer_list<TKLR_BaseObject*>{&column, &tablespace, &procedure, &directory}) {
            o->SetName(name);
            o->New();
            EXPECT_EQ(OrclMessagesOf(o->SaveMessages()), expected) << o->ClassName().toStdString();
            // an object that exists (loaded) is not checked again
            o->Loaded();
            EXPECT_EQ(OrclMessagesOf(o->SaveMessages()), QStringList()) << o->ClassName().toStdString();
        }
    }
    // a loaded object with a reserved name
    TTestOrclSchemaObject loaded;
    loaded.Loading();
    loaded.SetName(QStringLiteral("SELECT"));
    loaded.Loaded();
    EXPECT_EQ(OrclMessagesOf(loaded.SaveMessages()), QStringList());
    // the base's error for no name, and nothing more
    TTestOrclSchemaObject unnamed;
    unnamed.New();
    EXPECT_EQ(OrclMessagesOf(unnamed.SaveMessages()), QStringList{QStringLiteral("E|No name assigned to object.")});
}

TEST(OrclObjects, TheRecordAndTheBasesServeTheModelsTemplates) {
    TTestOrclModelColumn column;
    column.SetName(QStringLiteral("Order Date"));
    column.SetDatatype(dtVarChar);
    column.SetLength(QStringLiteral("30"));
    column.New();
    EXPECT_EQ(TOrclModule::Delimited(nullptr, column.GetName()), QStringLiteral("\"Order Date\""));
    EXPECT_EQ(OrclMessagesOf(column.SaveMessages()),
              QStringList{QStringLiteral("W|Name \"Order Date\" contains special characters - this will result in a delimited "
                                         "identifier. Consider using another name.")});
}

TEST(OrclObjects, TheOwnerFollowsTheSchema) {
    orcltest::SchemaPtr schema = orcltest::LooseSchema(QStringLiteral("HR"));
    TTestOrclSchemaObject o;
    o.SetOwnerName(QStringLiteral("SCOTT"));
    o.SetSchema(schema.get());
    EXPECT_EQ(o.GetSchema(), static_cast<IKLR_Schema*>(schema.get()));
    EXPECT_EQ(o.GetOwnerName(), QStringLiteral("HR"));
    // unbound, the owner stays
    o.SetSchema(nullptr);
    EXPECT_EQ(o.GetSchema(), nullptr);
    EXPECT_EQ(o.GetOwnerName(), QStringLiteral("HR"));
    // database objects show their plain names
    TTestOrclDatabaseObject directory;
    directory.SetName(QStringLiteral("DATA_PUMP_DIR"));
    directory.SetOwnerName(QStringLiteral("SYS"));
    EXPECT_EQ(directory.GetDisplayName(), QStringLiteral("DATA_PUMP_DIR"));
    EXPECT_EQ(directory.GetQualifiedName(), QStringLiteral("SYS.DATA_PUMP_DIR"));
}

TEST(OrclObjects, TheSessionSwitchesToAnotherSchemaFirst) {
    const QString set = QStringLiteral("Set Schema: ALTER SESSION SET CURRENT_SCHEMA = ");
    const QString crlf = QStringLiteral("\r\n");
    const struct {
        const char* schema;
        TMetadataExtractOptions options;
        QStringList expected;
    } cases[] = {
        // the login user's own schema (the connection's database name, exactly)
        {"SCOTT", {}, {}},
        {"SCOTT", {meoScript}, {}},
        {"HR", {}, {set + QStringLiteral("HR")}},
        {"HR", {meoScript}, {set + QStringLiteral("HR") + crlf + QStringLiteral("/") + crlf}},
        {"HR", {meoNoSchema}, {}},
        {"HR", {meoScript, meoNoSchema}, {}},
        // compared in case: scott is another schema than SCOTT, and its name is quoted
        {"scott", {}, {set + QStringLiteral("\"scott\"")}},
        {"Sales Data", {meoScript}, {set + QStringLiteral("\"Sales Data\"") + crlf + QStringLiteral("/") + crlf}},
    };
    TReplayedServer server(Scenario("orcl10.replay"), QStringLiteral("SCOTT"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        auto schema = server.Schema(QLatin1String(c.schema));
        TTestOrclSchemaObject procedure;
        procedure.SetName(QStringLiteral("P_CALC"));
        procedure.SetSchema(schema.get());
        procedure.ExtractDDL(c.options);
        procedure.CheckCurrentSchema(c.options);
        EXPECT_EQ(ItemsOf(procedure.GetDDL()), c.expected);
        // a second extraction starts afresh
        procedure.ExtractDDL(c.options);
        EXPECT_EQ(procedure.GetDDL()->Count(), 0);
    }
    EXPECT_EQ(server.replay->Statements(), QStringList());
    // another database name than the user's: the user's own schema is switched to
    TReplayedServer other(Scenario("orcl10.replay"), QStringLiteral("SCOTT"), QStringLiteral("HR"));
    auto scott = other.Schema(QStringLiteral("SCOTT"));
    TTestOrclSchemaObject procedure;
    procedure.SetSchema(scott.get());
    procedure.CheckCurrentSchema({});
    EXPECT_EQ(ItemsOf(procedure.GetDDL()), QStringList{set + QStringLiteral("SCOTT")});
    // no schema: nothing; a schema without a connection: the switch
    TTestOrclSchemaObject unbound;
    unbound.CheckCurrentSchema({});
    EXPECT_EQ(unbound.GetDDL()->Count(), 0);
    auto loose = orcltest::LooseSchema(QStringLiteral("HR"));
    unbound.SetSchema(loose.get());
    unbound.CheckCurrentSchema({});
    EXPECT_EQ(ItemsOf(unbound.GetDDL()), QStringList{set + QStringLiteral("HR")});
}

TEST(OrclObjects, ObjectsWithoutASchemaKeepTheirOwnStatements) {
    TTestOrclDDLObject tablespace;
    tablespace.SetName(QStringLiteral("USERS"));
    IKLR_DDLExtractable* extractable = &tablespace;
    EXPECT_EQ(extractable->GetDDL()->Count(), 0);
    EXPECT_EQ(extractable->GetDDL(), extractable->GetDDL());
    TDDLList* list = extractable->ExtractDDL({});
    EXPECT_EQ(list, tablespace.GetDDL());
    EXPECT_EQ(ItemsOf(list), QStringList{QStringLiteral("Create Tablespace: CREATE TABLESPACE USERS")});
    // each extraction replaces what the last one gave
    tablespace.AddDDLItem(QStringLiteral("ALTER TABLESPACE USERS OFFLINE"), QStringLiteral("Alter Tablespace"));
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(ItemsOf(extractable->ExtractDDL({})), QStringList{QStringLiteral("Create Tablespace: CREATE TABLESPACE USERS")});
}

TEST(OrclObjects, APackageHasItsOwnImage) {
    orcltest::SchemaPtr schema = orcltest::LooseSchema(QStringLiteral("SCOTT"));
    TTestOrclSchemaObject package;
    package.Kind = otStoredModule;
    int image = 7;
    schema->GetObjectImage(&package, image);
    EXPECT_EQ(image, TOrclSchema::PackageImage);
    TTestOrclSchemaObject procedure;
    image = 7;
    schema->GetObjectImage(&procedure, image);
    EXPECT_EQ(image, 7);
    schema->GetObjectImage(nullptr, image);
    EXPECT_EQ(image, 7);
}
