// The name messages a server module gives a new object before it is saved (AddNameCheckMessages
// of src/klr_lib/Tools/uSQLNameMessages.h), as the module tests check them: a table of names with
// the messages each must get ("E|..." an error, "W|..." a warning, "%1" the name), run on every
// object of the module's bases, new and then loaded (a loaded object gets none).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <QtCore/QStringList>

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_MessageList.h"

namespace klrtest {

// "L|text" per message, L the level's letter (M, W, E)
inline QStringList MessageLines(TMessageList* messages) {
    QStringList out;
    for (int i = 0; messages && i < messages->Count(); ++i)
        out << QString(QLatin1Char("MWE"[messages->Level(i)])) + QLatin1Char('|') + messages->Strings(i);
    return out;
}

// The messages' texts, %1 the name; `standardWords` what the module calls a word of standard SQL
struct TNameMessageTexts {
    QString Reserved = QStringLiteral("E|Name \"%1\" is a reserved keyword. You must use another name.");
    QString Standard;
    QString Alpha = QStringLiteral(
        "W|Name \"%1\" doesn't start with an alphabetic character - this will result in a delimited identifier. Consider using another "
        "name.");
    QString Special =
        QStringLiteral("W|Name \"%1\" contains special characters - this will result in a delimited identifier. Consider using another name.");
    explicit TNameMessageTexts(const char* standardWords)
        : Standard(QStringLiteral("W|Name \"%1\" is ") + QLatin1String(standardWords) + QStringLiteral(". Consider using another name.")) {}
};

struct TNameCase {
    const char* Name;           // UTF-8
    QStringList Messages;       // templates, %1 the name
};

inline void ExpectNameMessages(std::initializer_list<TKLR_BaseObject*> objects, const std::vector<TNameCase>& cases) {
    for (const TNameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromUtf8(c.Name);
        QStringList expected;
        for (const QString& m : c.Messages) expected << m.arg(name);
        for (TKLR_BaseObject* o : objects) {
            o->SetName(name);
            o->New();
            EXPECT_EQ(MessageLines(o->SaveMessages()), expected) << o->ClassName().toStdString();
            o->Loaded();
            EXPECT_EQ(MessageLines(o->SaveMessages()), QStringList()) << "loaded: " << o->ClassName().toStdString();
        }
    }
}

}  // namespace klrtest
