// What the Firebird object tests share: a grantable known only by its name, and objects as the
// catalogue loaders leave them.
#pragma once

#include <functional>
#include <memory>

#include "KlrInterfaceStubs.h"
#include "uKLR_DBInterfaces.h"

namespace fbobjects {

struct NamedGrantable : klrstub::Stub_IKLR_Grantable {
    explicit NamedGrantable(const QString& n) : name(n) {}
    QString GetName() override { return name; }
    QString name;
};

// An object named between Loading and Loaded, so clean, bound to the schema
template <class T>
std::unique_ptr<T> LoadedObject(IKLR_Schema* schema, const QString& name, const std::function<void(T&)>& fill = {}) {
    auto o = std::make_unique<T>();
    o->SetSchema(schema);
    o->Loading();
    o->SetName(name);
    if (fill) fill(*o);
    o->Loaded();
    return o;
}

}  // namespace fbobjects
