// Feeds arbitrary text as a procedure body to the InterBase procedure parser, as the debugger
// parses it and through the syntax check of a stored procedure with an input and an output
// parameter, on a schema double (dialect, BOOLEAN and savepoints, the server's name chosen by
// the first byte; a known procedure and exception). The parse raises nothing and ends with its
// tree closed, stopped or with a message; the check's messages are the parser's.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "IBDebugSupport.h"

using namespace ibdebug;

namespace {

TIBTestSchema::Config ConfigOf(uint8_t bits) {
    TIBTestSchema::Config c;
    c.Dialect = bits & 1 ? 1 : 3;
    c.Feature2 = (bits & 2) == 0;
    c.Feature3 = (bits & 4) == 0;
    c.Firebird = (bits & 8) != 0;
    return c;
}

void Known(TIBTestSchema& schema) {
    schema.AddException(QStringLiteral("E_KNOWN"), 7);
    schema.AddProcedure(QStringLiteral("P_KNOWN"));
}

void AddParam(TIBSProcedure* proc, const char* name, TKLR_RoutineParamType type) {
    auto* p = new TIBSProcedureParameter(proc);
    p->Loading();
    p->SetName(QString::fromLatin1(name));
    p->SetParameterType(type);
    p->SetDatatype(dtInt32);
    p->Loaded();
    proc->AddParameter(p);
}

}  // namespace

// The entropic schedule spends most of each run on its counts of the framework's features here
// (20 inputs a second against 110 without it): off unless the command line asks for it
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-entropic=", 10) == 0) return 0;
    static std::vector<char*> args;
    static char entropic[] = "-entropic=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, entropic);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const TIBTestSchema::Config config = ConfigOf(data[0]);
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // the debugger's parse
    {
        TIBTestSchema schema(config);
        Known(schema);
        auto proc = TDebugProcedure::CreateProcedure<TDebugProcedureIB>();
        proc->SetSchema(&schema);
        Param(proc.get(), "R", vtOutputParam, dtInt32, "INTEGER");
        proc->Reset();
        proc->CreateExecutionTree(body);
        if (proc->CurrentContainer() != nullptr && !proc->Stopped() && proc->Messages.IsEmpty()) std::abort();
        (void)Tree(proc.get());
        (void)MessageLines(proc.get());
    }

    // the syntax check of a stored procedure, twice on one checker
    {
        TIBTestSchema schema(config);
        Known(schema);
        TIBSProcedure proc;
        proc.SetSchema(&schema);
        proc.Loading();
        proc.SetName(QStringLiteral("P_FUZZ"));
        proc.SetSource(body);
        AddParam(&proc, "P_IN", rptIn);
        AddParam(&proc, "R", rptOut);
        proc.Loaded();
        IPtr<TProcSyntaxChecker> checker(new TProcSyntaxChecker(&proc));
        for (int run = 0; run < 2; ++run) {
            checker->PerformSyntaxCheck();
            if (checker->GetMessageCount() != checker->Parser()->Messages.Count()) std::abort();
            if (checker->GetMessages()->Count() != checker->GetMessageCount()) std::abort();
            for (int i = 0; i < checker->GetMessageCount(); ++i) (void)checker->GetMessage(i);
        }
    }
    return 0;
}
