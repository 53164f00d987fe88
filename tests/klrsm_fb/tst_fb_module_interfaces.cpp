// What the migration plug-ins reach of the Firebird module through its interfaces, on the
// module's own classes (the same method sets as the InterBase module's, from the family): the
// external function's arguments made (by reference with NULL too), copied and taken over, an
// argument of the other module refused, the table's external file, the procedure parameter's
// number, character set and procedure, and the schema's dialect.
#include <gtest/gtest.h>

#include "FBTypesSupport.h"
#include "uFBProcedure.h"
#include "uFBTable.h"
#include "uFBUDF.h"
#include "uSchemaMigrationFB.h"

namespace {

// The schema is set before New, the same order the tests below use for tables and procedures. A
// new function already has a return argument, passed by reference at position 0. Callers declare
// the schema first, so it outlives the function.
std::unique_ptr<TFBUDF> NewFunction(IKLR_Schema* schema) {
    auto udf = std::make_unique<TFBUDF>();
    udf->SetSchema(schema);
    udf->New();
    return udf;
}

// Works through the interface pointer as a plug-in would, and goes to the class itself only for
// the definition text and the owner.
TEST(FBModuleInterfaces, AnExternalFunctionMakesCopiesAndTakesOverArgumentsThroughItsInterface) {
    auto schema = fbtypes::Schema();
    auto source = NewFunction(schema.get());
    IKLR_FbExternalFunction* from = source.get();
    // Settles which argument is the return value: the one adopted with position 0. The others
    // become inputs.
    from->SetReturnArgumentPosition(0);
    from->SetModuleName(QStringLiteral("ib_udf"));
    EXPECT_EQ(from->GetModuleName(), QStringLiteral("ib_udf"));
    // Neither number is a known mechanism, so NewArgument has to throw. ADD_FAILURE is reached
    // only if it does not.
    for (int code : {42, 4}) {
        try {
            from->NewArgument(code);
            ADD_FAILURE() << "no error for " << code;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown UDF argument mechanism: %1").arg(code));
        }
    }
    struct Made {
        int mechanism;
        TKLR_Datatype type;
        int length, scale, characterSetID;
    } made[] = {{2, dtVarChar, 20, 0, 4}, {5, dtInt32, 0, 0, 0}, {-1, dtNumeric, 8, 2, 0}};
    // Counts from 0, so the VARCHAR with mechanism 2 lands on the return position and the other
    // two, with 5 and -1, become the inputs in that order.
    int position = 0;
    for (const Made& m : made) {
        // The caller owns the new argument until AdoptArgument takes it over by move; a must not
        // be used after that. The position is set before the argument is handed over.
        std::unique_ptr<IKLR_FBUDFArgument> a = from->NewArgument(m.mechanism);
        a->SetArgumentPosition(position++);
        a->SetArgumentDatatype(m.type);
        a->SetLength(m.length);
        a->SetScale(m.scale);
        a->SetArgumentCharacterSetID(m.characterSetID);
        from->AdoptArgument(std::move(a));
    }
    ASSERT_EQ(from->GetInputArgumentList().size(), 2u);
    ASSERT_NE(from->GetReturnArgumentObject(), nullptr);
    // Shows that the adopted argument has replaced the one a new function starts with, whose
    // mechanism is 1.
    EXPECT_EQ(from->GetReturnArgumentObject()->GetMechanismCode(), 2);
    EXPECT_EQ(from->GetInputArgumentList()[0]->GetMechanismCode(), 5);
    EXPECT_EQ(from->GetInputArgumentList()[1]->GetMechanismCode(), -1);

    auto target = NewFunction(schema.get());
    IKLR_FbExternalFunction* to = target.get();
    // The return position is set before the copies are adopted, so that each finds its role by its
    // position. The copies are made by the receiving function, not by the one that holds the
    // originals.
    to->SetReturnArgumentPosition(from->GetReturnArgumentPosition());
    for (IKLR_FBUDFArgument* a : from->GetInputArgumentList()) to->AdoptArgument(to->CopyArgument(a));
    to->AdoptArgument(to->CopyArgument(from->GetReturnArgumentObject()));
    const std::vector<IKLR_FBUDFArgument*> copied = to->GetInputArgumentList();
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0]->GetMechanismCode(), 5);
    EXPECT_EQ(copied[1]->GetArgumentDatatype(), dtNumeric);
    EXPECT_EQ(copied[1]->GetScale(), 2);
    EXPECT_EQ(target->GetFunctionDef(false), source->GetFunctionDef(false));
    // Different pointers and the right owner show that the argument was duplicated and not shared
    // between two functions that would both own it.
    EXPECT_NE(copied[0], from->GetInputArgumentList()[0]);
    EXPECT_EQ(target->GetInputArguments()[0]->GetOwner(), static_cast<IKLR_BaseInterface*>(target.get()));
}

// The Firebird migrator between two Firebird schemas on the module's own classes: a function's
// arguments copied with their passing (by reference with NULL too), the table's external file,
// the parameter's number and character set
TEST(FBModuleInterfaces, TheMigratorCopiesArgumentsExternalFileAndParameterDetailsWithinTheFamily) {
    // The migrator only receives raw pointers to both schemas. They are declared before it and so
    // are destroyed after it.
    auto from = fbtypes::Schema();
    auto to = fbtypes::Schema();
    TFirebirdSchemaMigrator migrator;
    migrator.SourceSchema = from.get();
    migrator.TargetSchema = to.get();

    auto source = NewFunction(from.get());
    source->SetReturnArgumentPosition(0);
    source->SetModuleName(QStringLiteral("fbudf"));
    source->SetEntryPoint(QStringLiteral("addDay"));
    // The return argument that New made counts as one, so the positions come out as 0 + 1, 1 + 1
    // and 2 + 1, that is 1, 2 and 3. None falls on return position 0, and all three become inputs.
    for (int code : {0, 5, 2}) {
        auto a = source->NewArgument(code);
        a->SetArgumentPosition(source->GetInputArgumentList().size() + (source->GetReturnArgumentObject() ? 1 : 0));
        a->SetArgumentDatatype(dtInt32);
        source->AdoptArgument(std::move(a));
    }
    auto target = NewFunction(to.get());
    // Calls this one step directly on objects that already exist, with -1 because there is no run
    // and so no list index. The table and the parameter below are handled the same way.
    migrator.DoMigrateExternalFunction(-1, source.get(), target.get());
    EXPECT_EQ(target->GetModuleName(), QStringLiteral("fbudf"));
    EXPECT_EQ(target->GetEntryPoint(), QStringLiteral("addDay"));
    // The return argument a new function has (by reference, position 0) and the three inputs
    ASSERT_NE(target->GetReturnArgumentObject(), nullptr);
    EXPECT_EQ(target->GetReturnArgumentObject()->GetMechanismCode(), 1);
    ASSERT_EQ(target->GetInputArgumentList().size(), 3u);
    EXPECT_EQ(target->GetInputArgumentList()[0]->GetMechanismCode(), 0);
    EXPECT_EQ(target->GetInputArgumentList()[1]->GetMechanismCode(), 5);
    EXPECT_EQ(target->GetInputArgumentList()[2]->GetMechanismCode(), 2);
    EXPECT_EQ(target->GetFunctionDef(false), source->GetFunctionDef(false));

    auto table = std::make_unique<TFBTable>();
    table->SetSchema(from.get());
    table->New();
    table->SetExternalFile(QStringLiteral("/data/ext.dat"));
    auto made = std::make_unique<TFBTable>();
    made->SetSchema(to.get());
    made->New();
    migrator.DoMigrateTable(-1, table.get(), made.get());
    EXPECT_EQ(made->GetExternalFile(), QStringLiteral("/data/ext.dat"));

    auto procedure = std::make_unique<TFBProcedure>();
    procedure->SetSchema(from.get());
    procedure->New();
    // CreateParameter only makes the parameter and AddParameter puts it into the procedure. The
    // plain pointer is used further after that.
    IKLR_RoutineParameter* p = procedure->CreateParameter(rptIn);
    procedure->AddParameter(p);
    // The number is 2 although this is the only parameter, so finding 2 in the copy shows that it
    // was carried over and not counted anew.
    Supports<IKLR_FBProcedureParameter>(p)->SetParameterNumber(2);
    Supports<IKLR_FBProcedureParameter>(p)->SetCharacterSet(QStringLiteral("WIN1252"));
    auto other = std::make_unique<TFBProcedure>();
    other->SetSchema(to.get());
    other->New();
    IKLR_RoutineParameter* q = other->CreateParameter(rptIn);
    other->AddParameter(q);
    migrator.DoMigrateProcedureParameter(-1, p, q);
    EXPECT_EQ(Supports<IKLR_FBProcedureParameter>(q)->GetParameterNumber(), 2);
    EXPECT_EQ(Supports<IKLR_FBProcedureParameter>(q)->GetCharacterSet(), QStringLiteral("WIN1252"));
}

// An argument that is no Firebird argument is refused by the function and not copied
class TForeignArgument : public IKLR_FBUDFArgument {
public:
    // The getters give fixed values and the setters ignore theirs: only the class of this object
    // matters to the test.
    QString GetArgumentName() override { return {}; }
    void SetArgumentName(const QString&) override {}
    int GetArgumentPosition() override { return 1; }
    void SetArgumentPosition(int) override {}
    TKLR_Datatype GetArgumentDatatype() override { return dtInt32; }
    void SetArgumentDatatype(TKLR_Datatype) override {}
    int GetLength() override { return 0; }
    void SetLength(int) override {}
    int GetScale() override { return 0; }
    void SetScale(int) override {}
    int GetArgumentCharacterSetID() override { return 0; }
    void SetArgumentCharacterSetID(int) override {}
    QString GetLengthText() override { return {}; }
    void SetLengthText(const QString&) override {}
    // Mechanism 0 is one that NewArgument accepts, so a refusal can only come from the class of
    // the argument and not from its code.
    int GetMechanismCode() override { return 0; }
};

TEST(FBModuleInterfaces, AnArgumentOfAnotherKindIsRefusedAndNotCopied) {
    auto schema = fbtypes::Schema();
    auto udf = NewFunction(schema.get());
    TForeignArgument foreign;
    // The two methods refuse differently: CopyArgument answers with a null pointer, which the
    // caller has to check, while AdoptArgument throws.
    EXPECT_EQ(udf->CopyArgument(&foreign), nullptr);
    try {
        udf->AdoptArgument(std::make_unique<TForeignArgument>());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Not an argument of a Firebird external function."));
    }
    // The refused argument must not have been added before the exception was thrown.
    EXPECT_TRUE(udf->GetInputArgumentList().empty());
}

TEST(FBModuleInterfaces, ATableAParameterAndTheSchemaAnswerThroughTheirInterfaces) {
    // Two dialects are tried, so an answer that was fixed would fail for one of them.
    for (TDialect dialect : {d1, d3}) {
        auto schema = fbtypes::Schema(klrfb::v3, dialect);
        auto* fb = Supports<IKLR_FBSchema>(static_cast<IKLR_Schema*>(schema.get()));
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(fb->GetDialect(), dialect);
    }
    auto schema = fbtypes::Schema();
    auto table = std::make_unique<TFBTable>();
    table->SetSchema(schema.get());
    table->New();
    auto* t = Supports<IKLR_FBTable>(static_cast<IKLR_Table*>(table.get()));
    ASSERT_NE(t, nullptr);
    // The quote in the path has to come back single: the property holds the plain path, without
    // the doubling an SQL literal needs. The class and the interface must give the same value.
    t->SetExternalFile(QStringLiteral("/data/O'Neil.dat"));
    EXPECT_EQ(t->GetExternalFile(), QStringLiteral("/data/O'Neil.dat"));
    EXPECT_EQ(table->GetExternalFile(), QStringLiteral("/data/O'Neil.dat"));

    auto procedure = std::make_unique<TFBProcedure>();
    procedure->SetSchema(schema.get());
    procedure->New();
    procedure->SetName(QStringLiteral("P_FIVE"));
    IKLR_RoutineParameter* made = procedure->CreateParameter(rptIn);
    procedure->AddParameter(made);
    auto* p = Supports<IKLR_FBProcedureParameter>(made);
    ASSERT_NE(p, nullptr);
    p->SetParameterNumber(3);
    p->SetCharacterSet(QStringLiteral("WIN1252"));
    EXPECT_EQ(p->GetParameterNumber(), 3);
    EXPECT_EQ(p->GetCharacterSet(), QStringLiteral("WIN1252"));
    // The test never gives the parameter this name; it answers with the name of the procedure it
    // was made for.
    EXPECT_EQ(p->GetProcedureName(), QStringLiteral("P_FIVE"));
}

}  // namespace
