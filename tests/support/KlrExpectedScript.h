// Statements compared byte for byte with an expected script of the source tree (line ends as
// written: the folders' .gitattributes keep them), for the DDL tests of the modules. A mismatch
// writes what came as <file>.actual beside the expected one, to look at and take over.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "KlrTestSupport.h"
#include "uKLR_DDLList.h"

namespace klrtest {

// `path` below the source tree ("tests/klro_x/expected/view.sql")
inline void ExpectScriptText(const QByteArray& got, const QString& path) {
    const QString full = SourceDir() + QLatin1Char('/') + path;
    QFile f(full);
    const QByteArray want = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (got != want) {
        QFile actual(full + QStringLiteral(".actual"));
        if (actual.open(QIODevice::WriteOnly)) actual.write(got);
    }
    EXPECT_EQ(QString::fromUtf8(got), QString::fromUtf8(want)) << full.toStdString();
}

// The statements of a DDL list one after the other
inline void ExpectScript(TDDLList* list, const QString& path) {
    QByteArray got;
    for (int i = 0; list && i < list->Count(); ++i) got += list->Get(i)->SQL.toUtf8();
    ExpectScriptText(got, path);
}

}  // namespace klrtest
