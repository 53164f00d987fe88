// What the Firebird routine tests share: loaded procedures with loaded parameters on classified
// Firebird schemas.
#pragma once

#include <memory>

#include "FBTypesSupport.h"
#include "KlrIBFamilyRoutinesSupport.h"
#include "uFBProcedure.h"

// The Firebird readers pass scale before precision
inline void SetCatalogueType(TFBProcedureParameter* p, int fieldType, int subType, int precision, int scale) {
    p->SetTypeInformation(fieldType, subType, scale, precision);
}

namespace fbrout {

using klrroutines::ParamSpec;
using klrroutines::SearchLines;

inline std::unique_ptr<TFBProcedure> Procedure(IKLR_Schema* schema, const QString& name, const QString& body = QString()) {
    return klrroutines::Procedure<TFBProcedure>(schema, name, body);
}

inline TFBProcedureParameter* AddParam(TFBProcedure* proc, const ParamSpec& s) {
    return klrroutines::AddParam<TFBProcedureParameter>(proc, s);
}

}  // namespace fbrout
