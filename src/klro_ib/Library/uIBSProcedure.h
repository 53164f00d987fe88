// TIBSProcedure: an InterBase stored procedure: name, description, body (the text after AS) and
// its input and output parameters. It writes the procedure's DDL in every form the editors ask
// for (create, alter, a header with an empty body, the body alone as an alter, and the alter to
// an empty body that starts a two-step alter), the drop and description statements, the display
// definition, the checks before saving and the text search over name, body and parameters.
//
// TIBSProcedureParameter is one parameter with its datatype, length, precision, scale and
// character set; TIBSProcedureParameterList is the typed list the procedure keeps them in.
//
// Ownership: the procedure's list of all parameters owns them; the input and output lists only
// point into it. A removed parameter is kept (owned) until New or the procedure's end, so that
// an editor holding it never sees it freed. A parameter's routine is not counted. The procedure
// owns its grantee object (the procedure as receiver of privileges), which answers the
// procedure's IKLR_Grantee.
#pragma once

#include <memory>
#include <vector>

#include "uIBSGrantable.h"
#include "uIBFProcedure.h"
#include "uIBFProcedureParameter.h"
#include "uIBSFamily.h"
#include "uIBSObject.h"
#include "uKLR_DDLList.h"

class TIBSProcedureParameter;

// What another library reaches of an InterBase procedure parameter beside IKLR_RoutineParameter
class IKLR_IBProcedureParameter : public virtual TIBFProcedureParameterMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{A41F6D02-7C3B-4E98-B5A1-0D8E92C7F346}");
};

// The parameter (uIBFProcedureParameter.h); InterBase keeps no parameter defaults
class TIBSProcedureParameter
    : public TProcedureParameterAccessT<TProcedureParameterT<TIBSObject, TIBFamily, TIBSProcedureParameter>,
                                        IKLR_IBProcedureParameter> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSProcedureParameter)
    using TProcedureParameterAccessT::TProcedureParameterAccessT;
};

extern template class TProcedureParameterT<TIBSObject, TIBFamily, TIBSProcedureParameter>;

// The display text: [delimited name and a blank,] the datatype's name, "(length,scale)" for
// NUMERIC and DECIMAL, "(length)" for CHAR and VARCHAR
QString GetParameterString(TIBSProcedureParameter* parameter, bool withName);
// The text in CREATE and ALTER PROCEDURE: the display text with the name, and CHARACTER SET when
// it differs from the database's default (without a default, NONE is not written)
QString GetParameterSQLString(TIBSProcedureParameter* parameter);

class TIBSProcedureParameterList : public TProcedureParameterListT<TIBSProcedureParameter> {
public:
    using TProcedureParameterListT::TProcedureParameterListT;
};

extern template class TProcedureParameterListT<TIBSProcedureParameter>;

class IKLR_IBStoredProcedure : public virtual IKLR_StoredProcedure {
public:
    static constexpr TGUID IID = KLR_GUID("{8C3D1E27-5B4A-4F60-9E1D-2A7B6C0F4D93}");
    virtual void AddParameter(TIBSProcedureParameter* parameter) = 0;
    virtual void RemoveParameter(TIBSProcedureParameter* parameter) = 0;
    virtual TIBSProcedureParameterList* GetInputParams() = 0;
    virtual TIBSProcedureParameterList* GetOutputParams() = 0;
    using IKLR_StoredProcedure::AddParameter;
    using IKLR_StoredProcedure::RemoveParameter;
};

// The procedure (uIBFProcedure.h): an update of rdb$procedures for its description on InterBase,
// COMMENT ON PROCEDURE on Firebird servers
class TIBSProcedure : public TProcedureT<TIBSGrantable, TIBFamily, TIBSProcedureParameter, TIBSProcedureParameterList,
                                         IKLR_IBStoredProcedure> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSProcedure)
};

extern template class TProcedureT<TIBSGrantable, TIBFamily, TIBSProcedureParameter, TIBSProcedureParameterList,
                                  IKLR_IBStoredProcedure>;
