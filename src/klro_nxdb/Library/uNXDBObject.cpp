/*
 * Runs the inherited SaveMessages first and then adds the name check to the same object's
 * messages, through one shared helper because the two classes derive from different bases.
 */
#include "uNXDBObject.h"

#include "uSQLNameMessages.h"

namespace klrnxdb {

void NXDBAddNameMessages(TKLR_BaseObject& object) {
    if (!object.IsNew()) return;
    AddNameCheckMessages(object, object.GetName(), TNXDBModule::SchemaType, TNXDBModule::TextDialect(), TNXDBModule::SQLKeywordWords);
}

TMessageList* TNXDBObject::SaveMessages() {
    TKLR_BaseObject::SaveMessages();
    NXDBAddNameMessages(*this);
    return Messages();
}

TMessageList* TNXDBSchemaObject::SaveMessages() {
    TKLR_SchemaObject::SaveMessages();
    NXDBAddNameMessages(*this);
    return Messages();
}

}  // namespace klrnxdb
