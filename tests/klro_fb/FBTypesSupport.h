// What the Firebird type and domain tests share: a classified Firebird schema without a
// connection, loaded and new domains.
#pragma once

#include <functional>
#include <memory>

#include "FBTestSupport.h"
#include "uFBDomain.h"
#include "uKLR_Exceptions.h"

namespace fbtypes {

using klrtest::Raised;
using klrtest::Statements;
using klrtest::Titles;

// A Firebird schema of the given classification, default character set UTF8
inline std::unique_ptr<TFBSchema> Schema(klrfb::TVersion version = klrfb::v3, TDialect dialect = d3) {
    auto s = std::make_unique<TFBSchema>();
    fbtest::Classified(*s, version, dialect);
    s->SetDefaultCharacterset(QStringLiteral("UTF8"));
    return s;
}

// A domain as the catalogue loaders leave it: filled between Loading and Loaded, so clean
inline std::unique_ptr<TFBDomain> Loaded(IKLR_Schema* schema, const QString& name, TKLR_Datatype type,
                                         const std::function<void(TFBDomain&)>& fill = {}) {
    auto d = std::make_unique<TFBDomain>();
    d->SetSchema(schema);
    d->Loading();
    d->SetName(name);
    d->SetDatatype(type);
    if (fill) fill(*d);
    d->Loaded();
    return d;
}

// A domain as the schema's factory makes it: new and bound to the schema
inline std::unique_ptr<TFBDomain> Made(TFBSchema* schema, const QString& name, TKLR_Datatype type) {
    std::unique_ptr<TFBDomain> d(dynamic_cast<TFBDomain*>(schema->CreateSchemaObject(otDomain)->GetImplementor()));
    d->SetName(name);
    d->SetDatatype(type);
    return d;
}

}  // namespace fbtypes
