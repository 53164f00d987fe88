// What the tests of the InterBase and Firebird modules share: the messages of an object, the items
// of an extracted script and a raised message as text (KlrOdsSchema.h has the schema double of the version
// tables). Header-only.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"

namespace klrtest {

// "W|text", "E|text" or "M|text" per message, in order
inline QStringList MessageLines(const TMessageList* messages) {
    QStringList out;
    for (int i = 0; messages && i < messages->Count(); ++i) {
        const TMessageLevel level = messages->Level(i);
        out << QLatin1String(level == mlError ? "E|" : level == mlWarning ? "W|" : "M|") + messages->Strings(i);
    }
    return out;
}

// The titles and the statements of an extracted script, in order
inline QStringList Titles(TDDLList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->Title;
    return out;
}
inline QStringList Statements(TDDLList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->SQL;
    return out;
}

// The message an action raises, or "(nothing raised)"
inline QString Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

}  // namespace klrtest
