// What the tests of the SQL Server objects with ids, descriptions, columns and user types
// share: an object of any kind over the module's base, a relation that is only a name on a
// real schema (until the module has its own), and a scenario loaded over a server's.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "KlrInterfaceStubs.h"
#include "KlrQStringPrint.h"
#include "KlrTestSupport.h"
#include "uKLR_DDLList.h"
#include "MSReplayedServer.h"
#include "uKLR_IInterfaceList.h"
#include "uMSSQLDBObject.h"

namespace mscols {

// A schema object of the module of the kind (and constraint kind) the test gives it
class TKindObject : public TMSSQLDBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TKindObject)
    TKLR_ObjectType Kind = otTable;
    TKLR_ConstraintType ConstraintType = ctUnknown;
    TKLR_ObjectType GetObjectType() override { return Kind; }
    TKLR_ConstraintType ConstraintKind() override { return ConstraintType; }
};

// A table or view by name and owner on a schema, counting its change notices
class TNamedRelation : public klrstub::Stub_IKLR_Relation {
public:
    IKLR_Schema* Schema = nullptr;
    QString Name = QStringLiteral("T"), Owner = QStringLiteral("dbo");
    TKLR_ObjectType Kind = otTable;
    int Changes = 0;
    QString GetName() override { return Name; }
    QString GetOwnerName() override { return Owner; }
    IKLR_Schema* GetSchema() override { return Schema; }
    IKLR_Schema* GetCurrentSchema() override { return Schema; }
    TKLR_ObjectType GetObjectType() override { return Kind; }
    QString GetQualifiedName() override { return Owner + QLatin1Char('.') + Name; }
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(Name); }
    QString GetQualifiedDelimitedName() override { return TMSSQLModule::DelimitedPart(Owner) + QLatin1Char('.') + GetDelimitedName(); }
    bool IsLoading() override { return false; }
    void Changed() override { ++Changes; }
};

// An object a session lists: a default or an XML schema collection by its owner-qualified name
template <class Stub>
class TListedObject : public Stub {
public:
    QString Name, Owner = QStringLiteral("dbo");
    int64_t ID = 0;
    QString GetName() override { return Name; }
    QString GetOwnerName() override { return Owner; }
    QString GetSearchName() override { return GetQualifiedName(); }
    QString GetQualifiedName() override { return Owner + QLatin1Char('.') + Name; }
    int64_t GetID() override { return ID; }
};

// A session that lists the defaults and XML schema collections it is given
class TListingSession : public klrstub::Stub_IKLR_DatabaseSession {
public:
    std::vector<IInterface*> Defaults, Collections;
    IInterfaceList GetAllObjects(TKLR_ObjectType kind) override {
        IInterfaceList list(new TInterfaceList);
        for (IInterface* o : kind == otDefault ? Defaults : kind == otXMLSchemaCollection ? Collections : std::vector<IInterface*>{})
            list->Add(o);
        return list;
    }
};

// The server of the version's scenario with the fixture loaded over it
struct TServer : mstest::TReplayedServer {
    TServer(const char* server, const char* fixture) : mstest::TReplayedServer(mstest::Scenario(server)) {
        replay->Load(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(fixture));
    }
    // A schema on the connection, with the log emptied of what setting it up asked
    mstest::SchemaPtr NewSchema(const QString& name = QString()) {
        mstest::SchemaPtr s = Schema(name);
        replay->ClearLog();
        return s;
    }
};

// The message of what the call raises ("(nothing raised)" where it raises nothing)
template <class F>
QString Raised(F call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

inline QStringList MessagesOf(TMessageList* messages) {
    QStringList out;
    for (int i = 0; messages && i < messages->Count(); ++i)
        out << QString(QLatin1Char("MWE"[messages->Level(i)])) + QLatin1Char('|') + messages->Strings(i);
    return out;
}

// "title: statement" per item of a DDL list
inline QStringList ItemsOf(TDDLList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Get(i)->Title + QStringLiteral(": ") + list->Get(i)->SQL;
    return out;
}

// A script compared byte for byte with the file of tests/klro_mssql/expected (the statements of
// a DDL list one after the other); a mismatch writes what came as <file>.actual beside it
inline void ExpectScriptText(const QString& text, const char* file) {
    const QByteArray got = text.toUtf8();
    const QString path = klrtest::SourceDir() + QStringLiteral("/tests/klro_mssql/expected/") + QLatin1String(file);
    QFile f(path);
    const QByteArray want = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (got != want) {
        QFile actual(path + QStringLiteral(".actual"));
        if (actual.open(QIODevice::WriteOnly)) actual.write(got);
    }
    EXPECT_EQ(QString::fromUtf8(got), QString::fromUtf8(want)) << path.toStdString();
}

inline void ExpectScript(TDDLList* list, const char* file) {
    QString got;
    for (int i = 0; list && i < list->Count(); ++i) got += list->Get(i)->SQL;
    ExpectScriptText(got, file);
}

}  // namespace mscols
