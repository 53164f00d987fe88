// TFBProcedureParameter: one input or output parameter of a Firebird stored procedure (the
// family's TProcedureParameterT, uIBFProcedureParameter.h). Input parameters keep their default
// from Firebird 2 on; on older servers a default is refused. TFBProcedureParameterList is the
// typed list the procedure keeps them in.
#pragma once

#include "uFBFamily.h"
#include "uFBObject.h"
#include "uIBFProcedureParameter.h"

// What another library reaches of a Firebird procedure parameter beside IKLR_RoutineParameter
class IKLR_FBProcedureParameter : public virtual TIBFProcedureParameterMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{2D6E8B1F-4C97-4A30-B5E8-93F0A7C21D56}");
};

class TFBProcedureParameter
    : public TProcedureParameterAccessT<TProcedureParameterT<TFBObject, TFBFamily, TFBProcedureParameter>,
                                        IKLR_FBProcedureParameter> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBProcedureParameter)
    using TProcedureParameterAccessT::TProcedureParameterAccessT;

    // From the catalogue, in the order the Firebird readers have them: field type and sub type,
    // scale (positive, the negated rdb$field_scale), precision
    void SetTypeInformation(int fieldType, int subType, int scale, int precision) {
        TProcedureParameterT::SetTypeInformation(fieldType, subType, precision, scale);
    }
};

extern template class TProcedureParameterT<TFBObject, TFBFamily, TFBProcedureParameter>;

class TFBProcedureParameterList : public TProcedureParameterListT<TFBProcedureParameter> {
public:
    using TProcedureParameterListT::TProcedureParameterListT;
};

extern template class TProcedureParameterListT<TFBProcedureParameter>;

namespace klrfb {

// The display text: [delimited name and a blank,] the datatype's name, "(length,scale)" for
// NUMERIC and DECIMAL, "(length)" for CHAR and VARCHAR
QString GetParameterString(TFBProcedureParameter* parameter, bool withName);
// The text in CREATE and ALTER PROCEDURE: the display text with the name, and CHARACTER SET when
// it differs from the database's default (without a default, NONE is not written)
QString GetParameterSQLString(TFBProcedureParameter* parameter);
// The DEFAULT clause of an input parameter, or an empty text; the server keeps a default's
// source as "= value" or "DEFAULT value", which is written without that leading part
QString GetParameterDefaultSQL(TFBProcedureParameter* parameter);

}  // namespace klrfb
