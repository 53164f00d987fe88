// What the Firebird type and domain tests share: a classified Firebird schema without a
// connection, loaded and new domains, a replay server with character sets.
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

// A replay server whose catalogue holds three character sets (ISO8859_1 with DE_DE and ISO8859_1;
// NONE without collations; UTF8 with UCS_BASIC, UNICODE_CI and UTF8)
struct CharsetReplay : fbtest::ReplayDatabase {
    CharsetReplay() : ReplayDatabase(QStringLiteral("LI-V3.0.11.33637 Firebird 3.0")) {
        klrreplay::ResultSet cs;
        cs.Columns = {{QStringLiteral("RDB$CHARACTER_SET_NAME"), ftString, 31, 0},
                      {QStringLiteral("RDB$CHARACTER_SET_ID"), ftSmallint, 0, 0},
                      {QStringLiteral("RDB$DEFAULT_COLLATE_NAME"), ftString, 31, 0}};
        cs.Rows = {{QStringLiteral("ISO8859_1"), 21, QStringLiteral("ISO8859_1")},
                   {QStringLiteral("NONE"), 0, QStringLiteral("NONE")},
                   {QStringLiteral("UTF8"), 4, QStringLiteral("UTF8")}};
        replay->OnSql(QStringLiteral("select rdb$character_set_name, rdb$character_set_id, rdb$default_collate_name from "
                                     "rdb$character_sets order by rdb$character_set_name"),
                      cs);
        klrreplay::ResultSet co;
        co.Columns = {{QStringLiteral("RDB$CHARACTER_SET_ID"), ftSmallint, 0, 0},
                      {QStringLiteral("RDB$COLLATION_ID"), ftSmallint, 0, 0},
                      {QStringLiteral("RDB$COLLATION_NAME"), ftString, 31, 0}};
        co.Rows = {{21, 2, QStringLiteral("DE_DE")},     {21, 0, QStringLiteral("ISO8859_1")}, {4, 1, QStringLiteral("UCS_BASIC")},
                   {4, 3, QStringLiteral("UNICODE_CI")}, {4, 0, QStringLiteral("UTF8")}};
        replay->OnSql(QStringLiteral("select rdb$character_set_id, rdb$collation_id, rdb$collation_name from rdb$collations "
                                     "order by rdb$collation_name"),
                      co);
    }
};

}  // namespace fbtypes
