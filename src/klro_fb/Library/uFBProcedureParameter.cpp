/*
 * Turns parameters into the text of procedure statements and decides whether the database keeps
 * their defaults.
 */
#include "uFBProcedureParameter.h"

#include <QRegularExpression>

#include "uFBSchema.h"
#include "uIBFProcedureParameterImpl.h"

template class TProcedureParameterT<TFBObject, TFBFamily, TFBProcedureParameter>;
template class TProcedureParameterListT<TFBProcedureParameter>;

bool TFBFamily::ParameterDefaultsSupported(IKLR_Schema* schema) {
    // Without a Firebird schema the answer is false, so no DEFAULT clause is written.
    TFBSchema* fb = AsSchema(schema);
    return fb && fb->SupportsFeature(11);
}

namespace klrfb {

QString GetParameterString(TFBProcedureParameter* parameter, bool withName) { return IBFParameterString(parameter, withName); }

QString GetParameterSQLString(TFBProcedureParameter* parameter) { return IBFParameterSQLString(parameter); }

QString GetParameterDefaultSQL(TFBProcedureParameter* parameter) {
    QString value = parameter->GetParamDefault().trimmed();
    // "= 5" and "default 5" both become "5". The word boundary keeps a value such as DEFAULTS
    // whole, and the anchor limits the cut to the start.
    static const QRegularExpression kLead(QStringLiteral("^(=|DEFAULT\\b)\\s*"), QRegularExpression::CaseInsensitiveOption);
    value.remove(kLead);
    if (value.isEmpty()) return QString();
    return GetDefaultValueSQL(parameter->GetDatatype(), value);
}

}  // namespace klrfb
