// TFBProcedure: a Firebird stored procedure (the family's TProcedureT, uIBFProcedure.h) with
// its parameters (uFBProcedureParameter.h), description and source file. Input parameters carry
// their DEFAULT clause from Firebird 2 on; duplicate parameter names compare without regard to
// case; a whole CREATE PROCEDURE text typed in the editor is written with the procedure's own
// name; the description is COMMENT ON PROCEDURE from Firebird 3 on (the server refuses writes to
// rdb$procedures), the update of rdb$procedures before, and with meoObjectDescription an
// extraction ends with the item "Comment for stored procedure".
//
// klrfb::TProcSyntaxChecker checks a procedure's body with the Firebird procedure parser
// (TDebugProcedureFb) before it is saved: nothing goes to the server.
#pragma once

#include <memory>

#include "uFBDebugProcedure.h"
#include "uFBGrantable.h"
#include "uFBProcedureParameter.h"
#include "uIBFProcSyntaxChecker.h"
#include "uIBFProcedure.h"

namespace klrfb {

class IKLR_IBStoredProcedure : public virtual IKLR_StoredProcedure {
public:
    static constexpr TGUID IID = KLR_GUID("{7F338620-4811-4C10-8FE0-E41B1A79E18F}");
    virtual void AddParameter(TFBProcedureParameter* parameter) = 0;
    virtual void RemoveParameter(TFBProcedureParameter* parameter) = 0;
    virtual TFBProcedureParameterList* GetInputParams() = 0;
    virtual TFBProcedureParameterList* GetOutputParams() = 0;
    using IKLR_StoredProcedure::AddParameter;
    using IKLR_StoredProcedure::RemoveParameter;
};

}  // namespace klrfb

class TFBProcedure : public TProcedureT<TFBGrantable, TFBFamily, TFBProcedureParameter, TFBProcedureParameterList,
                                        klrfb::IKLR_IBStoredProcedure> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBProcedure)

    // The editor shows the whole CREATE PROCEDURE statement instead of the body alone
    bool GetSourceIncludesHeader() const { return GetFullTextSource(); }
    void SetSourceIncludesHeader(bool value) { SetFullTextSource(value); }
};

extern template class TProcedureT<TFBGrantable, TFBFamily, TFBProcedureParameter, TFBProcedureParameterList,
                                  klrfb::IKLR_IBStoredProcedure>;

namespace klrfb {

// The syntax check of a procedure with the Firebird procedure parser (uIBFProcSyntaxChecker.h)
class TProcSyntaxChecker : public TProcSyntaxCheckerT<TDebugProcedureFb, IKLR_IBStoredProcedure> {
public:
    using TProcSyntaxCheckerT::TProcSyntaxCheckerT;
};

}  // namespace klrfb

extern template class TProcSyntaxCheckerT<TDebugProcedureFb, klrfb::IKLR_IBStoredProcedure>;
