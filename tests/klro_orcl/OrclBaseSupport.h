// Small owners for the tests of the Oracle companions: a dictionary object (TOrclDBObject) of a
// kind given by the test, with its comment companion answering as its IKLR_Describable, and a
// plain object of no schema (an owner the comment does not know).
#pragma once

#include <memory>

#include "OrclTestSupport.h"
#include "uORCLDBObject.h"
#include "uORCLDescription.h"

namespace orcltest {

class TTestDBObject : public klrorcl::TOrclDBObject {
public:
    KLR_DECLARE_NEW_INSTANCE(TTestDBObject)
    TKLR_ObjectType Kind = otView;
    TKLR_ObjectType GetObjectType() override { return Kind; }
    IInterface* QueryInterfaceObject(const TGUID& iid) override {
        if (iid == IKLR_Describable::IID) return &Description;
        return TOrclDBObject::QueryInterfaceObject(iid);
    }
    void Loaded() override {
        TOrclDBObject::Loaded();
        Description.Loaded();
    }
    klrorcl::TOrclDescription Description{this};
};

using TestObjectPtr = ObjectPtr<TTestDBObject>;

// A loaded object of the kind, named, in the schema
inline TestObjectPtr LoadedObject(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind = otView) {
    return LoadedKind<TTestDBObject>(schema, name, kind);
}

}  // namespace orcltest
