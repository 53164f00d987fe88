// What the routine tests share: loaded procedures with loaded parameters and search results as
// text.
#pragma once

#include <memory>

#include "IBTypesSupport.h"
#include "uIBSProcedure.h"

#include "KlrIBFamilyRoutinesSupport.h"

// The InterBase readers pass precision before scale
inline void SetCatalogueType(TIBSProcedureParameter* p, int fieldType, int subType, int precision, int scale) {
    p->SetTypeInformation(fieldType, subType, precision, scale);
}

namespace ibrout {

using klrroutines::ParamSpec;
using klrroutines::SearchLines;

inline std::unique_ptr<TIBSProcedure> Procedure(IKLR_Schema* schema, const QString& name, const QString& body = QString()) {
    return klrroutines::Procedure<TIBSProcedure>(schema, name, body);
}

inline TIBSProcedureParameter* AddParam(TIBSProcedure* proc, const ParamSpec& s) {
    return klrroutines::AddParam<TIBSProcedureParameter>(proc, s);
}

}  // namespace ibrout
