// The base of a module's renaming of schema objects, handed out by its GUI factory: the module
// runs the server's rename statement, the base then tells the schema so lists and windows
// follow the new name.
#pragma once

#include <QtCore/QString>

#include "uKLR_Object.h"

class IKLR_SchemaObject;

class TKLR_ObjectRenamer : public TObject {
public:
    // The object must not be nil. An exception from ExecuteRenameObject leaves the schema as it was.
    void RenameObject(IKLR_SchemaObject* object, const QString& newName);

protected:
    virtual void ExecuteRenameObject(IKLR_SchemaObject* object, const QString& newName) = 0;
};
