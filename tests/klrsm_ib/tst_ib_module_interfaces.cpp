// What the migration plug-ins reach of the InterBase module through its interfaces, on the
// module's own classes: the external function's arguments made, copied and taken over, the
// table's external file and the procedure parameter's number, character set and procedure.
#include <gtest/gtest.h>

#include "IBTypesSupport.h"
#include "uIBSProcedure.h"
#include "uIBSTable.h"
#include "uIBSUDF.h"

namespace {

// The schema is set before New() and stays a raw pointer, so the caller's schema has to outlive
// the function. In both tests that use a schema it is declared first and therefore destroyed last.
std::unique_ptr<TIBSUDF> NewFunction(IKLR_Schema* schema) {
    auto udf = std::make_unique<TIBSUDF>();
    udf->SetSchema(schema);
    udf->New();
    return udf;
}

TEST(IBModuleInterfaces, AnExternalFunctionMakesCopiesAndTakesOverArgumentsThroughItsInterface) {
    auto schema = ibtypes::Schema();
    auto source = NewFunction(schema.get());
    IKLR_IBExternalFunction* from = source.get();
    from->SetReturnArgumentPosition(0);
    // An unknown passing code is refused with its number
    try {
        from->NewArgument(42);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown UDF argument mechanism: 42"));
    }
    for (int position : {1, 2}) {
        // Each argument is filled completely while the test still holds it; after the move into
        // AdoptArgument the pointer is empty. The two differ in type, length, scale and character
        // set, so a copy that drops or swaps a value shows up below.
        std::unique_ptr<IKLR_IBUDFArgument> a = from->NewArgument(0);
        a->SetArgumentPosition(position);
        a->SetArgumentDatatype(position == 1 ? dtCString : dtNumeric);
        a->SetLength(position == 1 ? 20 : 8);
        a->SetScale(position == 1 ? 0 : 2);
        a->SetArgumentCharacterSetID(position == 1 ? 4 : 0);
        from->AdoptArgument(std::move(a));
    }
    // The loop adopted only positions 1 and 2. The input list has to hold just those two, and the
    // return argument at position 0 has to exist although it was not adopted here.
    ASSERT_EQ(from->GetInputArgumentList().size(), 2u);
    ASSERT_NE(from->GetReturnArgumentObject(), nullptr);

    auto target = NewFunction(schema.get());
    IKLR_IBExternalFunction* to = target.get();
    // The return position belongs to the function and not to an argument, so copying the arguments
    // alone would not bring it over.
    to->SetReturnArgumentPosition(from->GetReturnArgumentPosition());
    // CopyArgument hands out a new object that AdoptArgument takes over, so the source keeps its
    // own. Copying in list order puts position 1 at copied[0] and position 2 at copied[1], which
    // the checks rely on.
    for (IKLR_IBUDFArgument* a : from->GetInputArgumentList()) to->AdoptArgument(to->CopyArgument(a));
    to->AdoptArgument(to->CopyArgument(from->GetReturnArgumentObject()));
    const std::vector<IKLR_IBUDFArgument*> copied = to->GetInputArgumentList();
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0]->GetArgumentPosition(), 1);
    EXPECT_EQ(copied[0]->GetArgumentDatatype(), dtCString);
    EXPECT_EQ(copied[0]->GetLength(), 20);
    EXPECT_EQ(copied[0]->GetArgumentCharacterSetID(), 4);
    EXPECT_EQ(copied[1]->GetArgumentDatatype(), dtNumeric);
    EXPECT_EQ(copied[1]->GetScale(), 2);
    // Comparing the whole definition text also covers what is not checked one by one, such as the
    // return argument.
    EXPECT_EQ(target->GetFunctionDef(false), source->GetFunctionDef(false));
    // Each function owns its own arguments
    EXPECT_NE(copied[0], from->GetInputArgumentList()[0]);
    EXPECT_EQ(target->GetInputArguments()[0]->GetOwner(), static_cast<IKLR_BaseInterface*>(target.get()));
}

TEST(IBModuleInterfaces, ATableAndAProcedureParameterAnswerThroughTheirInterfaces) {
    auto schema = ibtypes::Schema();
    auto table = std::make_unique<TIBSTable>();
    table->SetSchema(schema.get());
    table->New();
    // The lookup starts from IKLR_Table, the general interface, and has to find the InterBase one
    // on the same object.
    auto* t = Supports<IKLR_IBTable>(static_cast<IKLR_Table*>(table.get()));
    ASSERT_NE(t, nullptr);
    t->SetExternalFile(QStringLiteral("/data/ext.dat"));
    EXPECT_EQ(t->GetExternalFile(), QStringLiteral("/data/ext.dat"));
    // Read back through the class as well, to show that the interface writes to the table itself.
    EXPECT_EQ(table->GetExternalFile(), QStringLiteral("/data/ext.dat"));

    auto procedure = std::make_unique<TIBSProcedure>();
    procedure->SetSchema(schema.get());
    procedure->New();
    procedure->SetName(QStringLiteral("P_FIVE"));
    IKLR_RoutineParameter* made = procedure->CreateParameter(rptIn);
    procedure->AddParameter(made);  // the procedure owns it
    auto* p = Supports<IKLR_IBProcedureParameter>(made);
    ASSERT_NE(p, nullptr);
    p->SetParameterNumber(3);
    p->SetCharacterSet(QStringLiteral("UTF8"));
    EXPECT_EQ(p->GetParameterNumber(), 3);
    EXPECT_EQ(p->GetCharacterSet(), QStringLiteral("UTF8"));
    // The parameter was never given this name: it answers with the name set on its procedure.
    EXPECT_EQ(p->GetProcedureName(), QStringLiteral("P_FIVE"));
}

}  // namespace
