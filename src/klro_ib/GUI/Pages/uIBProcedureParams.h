// The InterBase procedure page's pieces over the family's (uIBFProcedureParams): the module's
// procedure access, and the type list, the type rows and the full text under their InterBase
// names and types.
#pragma once

#include <vector>

#include "uIBFProcedureParams.h"

class TIBSDomain;
class TIBSProcedure;
class TIBSProcedureParameter;

using TIBProcParamModel = TIBFProcParamModel;

const TIBFProcedureAccess& IBProcedureAccess();

TIBProcTypeRows IBProcedureTypeRows(const QStringList& datatypes, const std::vector<TIBSDomain*>& domains);
bool IBApplyTypeRow(TIBSProcedureParameter* parameter, const TIBProcTypeRows& rows, int row,
                    const std::vector<TIBSDomain*>& domains, IKLR_Schema* schema);
// The full-text mode's lines: "CREATE PROCEDURE " and the name; for a new procedure "AS" and
// "/* enter variables here */"; else the parameter part (when there is one) and "AS"; then the
// body (its first line left out when blank)
QString IBProcedureFullText(TIBSProcedure* procedure, const QString& body);
