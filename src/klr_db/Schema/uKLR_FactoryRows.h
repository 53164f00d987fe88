// The rows of a schema's object factory, as the modules write them: one row per kind the module
// has a class for, with a creator of a new, empty object of that class. A new kind is a row.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uKLR_Exceptions.h"

// One kind the schema factory makes: a creator of a new, empty object
template <class K, class I>
struct TKLR_FactoryRow {
    K Kind;
    I* (*Create)();
};
template <class T, class I>
I* KLR_FactoryMake() {
    return new T;
}
// The new object of the row for `kind`, marked new and, with a schema, bound to it; raises
// `message` when no row names the kind
template <class K, class I, class S>
I* KLR_FactoryCreate(const std::vector<TKLR_FactoryRow<K, I>>& rows, K kind, S* schema, const char* message) {
    for (const TKLR_FactoryRow<K, I>& row : rows)
        if (row.Kind == kind) {
            I* o = row.Create();
            o->New();
            if constexpr (requires { o->SetSchema(schema); })
                if (schema) o->SetSchema(schema);
            return o;
        }
    throw Exception(QString::fromLatin1(message));
}
