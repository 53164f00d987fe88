// The one polymorphic root of every object a list may own and free: schema objects, stated
// objects, DDL items. Lists store and delete objects through this root.
#pragma once

#include <QtCore/QString>

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;

    // The class name of the most derived class, without namespaces ("TIBSTable")
    QString ClassName() const;

    // Runs while the object is still whole, right before FreeObject deletes it: destroy events
    // whose listeners look at the object (its kind, its interfaces) are sent from here.
    virtual void BeforeDestruction() {}
};

// The one routine that frees objects owned by lists and schemas: BeforeDestruction, then delete.
// Nothing for nullptr.
void FreeObject(TObject* object);

// A notification taking its sender
#include <functional>
using TNotifyEvent = std::function<void(TObject* sender)>;
