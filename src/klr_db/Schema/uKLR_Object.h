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
};

// A notification taking its sender
#include <functional>
using TNotifyEvent = std::function<void(TObject* sender)>;
