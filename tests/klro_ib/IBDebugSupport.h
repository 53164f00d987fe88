// What the procedure parser tests share: an InterBase schema double (dialect, feature answers,
// server version text, known procedures and exceptions), the messages of a parse as text and the
// statement tree as indented lines.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>

#include "DebugTestProcedure.h"
#include "DebugTestSchema.h"
#include "KlrIBFamilyDebugSupport.h"
#include "uDebugConditionalStatements.h"
#include "uDebugDMLStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugMiscStatements.h"
#include "uDebugProceduralStatements.h"
#include "uIBDebugProcedure.h"
#include "uIBProcSyntaxChecker.h"
#include "uIBSProcedure.h"

namespace ibdebug {

// The options of an InterBase database: features 2 (BOOLEAN) and 3 (savepoints) as set
class TIBTestOptions : public dbgtest::TTestSchemaOptions {
public:
    bool Feature2 = true;
    bool Feature3 = true;
    bool SupportsFeature(int feature) override {
        if (feature == 2) return Feature2;
        if (feature == 3) return Feature3;
        return false;
    }
};

// A connection that answers a dialect and, besides the codes of the fake errors, the number of
// the user exception a fake error names
class TIBTestConnection : public dbgtest::TFakeConnection {
public:
    QString ExceptionNumber;
    QString GetExceptionAttribute(const std::exception& e, const QString& name) override {
        if (name == QLatin1String("EXCEPTION_NUMBER")) return ExceptionNumber;
        return dbgtest::TFakeConnection::GetExceptionAttribute(e, name);
    }
};

// The database a schema double stands for
struct TIBTestConfig {
    int Dialect = 3;
    bool Feature2 = true;
    bool Feature3 = true;
    bool Firebird = false;  // the server version text names Firebird
};

// An InterBase schema with the procedures and exceptions a test names
class TIBTestSchema : public dbgtest::TTestSchema {
public:
    using Config = TIBTestConfig;

    explicit TIBTestSchema(const Config& config = Config()) {
        SchemaType = stInterBase;
        IBOptions.Schema = this;
        IBOptions.Feature2 = config.Feature2;
        IBOptions.Feature3 = config.Feature3;
        FakeConnection.Dialect = config.Dialect;
        Connection = &FakeConnection;
        VersionText = config.Firebird ? QStringLiteral("LI-V3.0.11.33703 Firebird 3.0") : QStringLiteral("LI-V7.5.1.80");
    }
    ~TIBTestSchema() override { StoredProcedures.Clear(); }

    void AddProcedure(const QString& name) {
        auto p = std::make_unique<TIBSProcedure>();
        p->SetSchema(this);
        p->Loading();
        p->SetName(name);
        p->Loaded();
        StoredProcedures.Add(p.get());
        OwnedProcedures.push_back(std::move(p));
    }

    IKLR_SchemaOptions* GetSchemaOptions() override { return &IBOptions; }
    TKLR_InterfaceList* GetStoredProcedures() override { return &StoredProcedures; }
    QString GetDBVersionString() override { return VersionText; }
    // Names stay as they are (the tests use regular upper-case names)
    QString GetObjectDelimitedName(const QString& name, bool) override { return name; }

    TIBTestOptions IBOptions;
    TIBTestConnection FakeConnection;
    QString VersionText;
    TKLR_InterfaceList StoredProcedures{otStoredProcedure};
    std::vector<std::unique_ptr<TIBSProcedure>> OwnedProcedures;
};

using klrdebug::LevelName;
using klrdebug::MessageLines;
using klrdebug::Problems;
using klrdebug::StatementLine;
using klrdebug::Tree;
using klrdebug::TreeLines;
using klrdebug::VarNames;

// A variable declared by the test (as AddParameters makes parameters)
inline TDebugVariable* Param(TDebugProcedure* p, const char* name, TVariableType type, TKLR_Datatype datatype,
                             const char* typeText) {
    TDebugVariable* v = p->NewVariable();
    v->Name = QString::fromLatin1(name);
    v->VariableType = type;
    v->Datatype = datatype;
    v->TypeText = QString::fromLatin1(typeText);
    return v;
}

}  // namespace ibdebug
