// What the tests of SQL Server triggers, procedures and functions share: routines made as the
// catalogue reading makes them, their parameters, and the type names of the schema.
#pragma once

#include <memory>

#include "MSColumnsSupport.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uMSSQLRoutineParameter.h"
#include "uMSSQLStoredFunction.h"
#include "uMSSQLStoredProcedure.h"

namespace msrout {

struct FreeObj {
    void operator()(TObject* o) const { FreeObject(o); }
};
template <class T>
using Ptr = std::unique_ptr<T, FreeObj>;

// A routine of the class as read from the catalogue: named, owned, its source, loaded
template <class R>
Ptr<R> LoadedRoutine(TMSSQLSchema& schema, const QString& name, const QString& source, const QString& owner = QStringLiteral("dbo")) {
    Ptr<R> r(new R);
    r->SetSchema(&schema);
    r->Loading();
    r->SetName(name);
    r->SetOwnerName(owner);
    r->SetID(4711);
    r->Source().SetText(source);
    r->Loaded();
    return r;
}

// A new routine of the schema's factory with the editor's placeholder source
template <class R>
Ptr<R> NewRoutine(TMSSQLSchema& schema, TKLR_ObjectType kind, const QString& name, const QString& source) {
    Ptr<R> r(dynamic_cast<R*>(schema.CreateSchemaObject(kind)->GetImplementor()));
    r->Source().SetText(source);
    r->SetName(name);
    return r;
}

// A parameter made by the routine and filled as the catalogue reading fills it, then added
inline IKLR_RoutineParameter* AddParam(IKLR_Routine& routine, const char* name, TKLR_RoutineParamType direction, TKLR_Datatype type,
                                       const char* length = "", const char* scale = "") {
    IKLR_RoutineParameter* p = routine.CreateParameter(direction);
    auto* ms = dynamic_cast<TMSSQLRoutineParameter*>(p->GetImplementor());
    ms->Loading();
    ms->SetName(QString::fromUtf8(name));
    ms->SetDatatype(type);
    ms->SetLength(QString::fromLatin1(length));
    ms->SetScale(QString::fromLatin1(scale));
    ms->Loaded();
    routine.AddParameter(p);
    return p;
}

inline QString TypeName(TMSSQLSchema& schema, TKLR_Datatype type) { return KLR_DatatypeToString(type, &schema, 0); }

}  // namespace msrout
