// Reading the catalogue queries of the family's schemas (uIBFCatalogueQueries.h): the columns of
// the metadata cursor's current row by name, and the run of one query on the metadata cursor.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

#include "uIBFUtil.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"

namespace IBFRow {

inline int Field(TKLR_Cursor* q, const char* name) { return q->GetFieldIndex(QLatin1String(name)); }
inline bool IsNull(TKLR_Cursor* q, const char* name) { return q->FieldIsNull(Field(q, name)); }
// A CHAR column without its trailing blanks; empty for NULL
inline QString Name(TKLR_Cursor* q, const char* name) {
    const int i = Field(q, name);
    return q->FieldIsNull(i) ? QString() : IBSTrimmedField(q, i);
}
// A text or BLOB column as it stands; empty for NULL
inline QString Text(TKLR_Cursor* q, const char* name) {
    const int i = Field(q, name);
    return q->FieldIsNull(i) ? QString() : q->GetFieldAsString(i);
}
// An integer column; 0 for NULL
inline int Int(TKLR_Cursor* q, const char* name) {
    const int i = Field(q, name);
    return q->FieldIsNull(i) ? 0 : q->GetFieldAsInteger(i);
}

inline void Describe(IKLR_BaseInterface* object, const QString& text) {
    if (auto* d = Supports<IKLR_Describable>(object)) d->SetDescription(text);
}

// The default source without leading blanks and without its first DEFAULT keyword and the one
// character after it
inline QString StrippedDefault(QString source) {
    qsizetype n = 0;
    while (n < source.size() && source.at(n).isSpace()) ++n;
    source.remove(0, n);
    const qsizetype at = source.indexOf(QLatin1String("DEFAULT"), 0, Qt::CaseInsensitive);
    if (at >= 0) source.remove(at, 8);
    return source;
}

// A procedure parameter's stored default as its value: without leading blanks and without the
// leading "=" or DEFAULT word the server keeps ("= 5", "DEFAULT 'x'"); a DEFAULT inside the value
// stays
inline QString ParameterDefault(const QString& source) {
    QString text = source.trimmed();
    if (text.startsWith(QLatin1Char('='))) return text.mid(1).trimmed();
    static const QLatin1String word("DEFAULT");
    if (text.startsWith(word, Qt::CaseInsensitive) && (text.size() == word.size() || text.at(word.size()).isSpace()))
        return text.mid(word.size()).trimmed();
    return text;
}

// Runs one query on the schema's metadata cursor (its lines added one by one), handing every row
// to `row`, then closes and commits; on an error closes, rolls back and raises it again. A schema
// without a connection has no catalogue to read: nothing runs.
template <class Schema>
void RunCatalogueQuery(Schema* schema, const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) {
    if (!schema->GetConnection()) return;
    TKLR_Cursor* q = schema->MetadataCursor();
    KLR_ReadCommitted(
        [&] {
            q->GetSQL().Clear();
            for (const QString& line : lines) q->GetSQL().Add(line);
            q->Open();
            while (!q->GetEof()) {
                row(q);
                if (!q->GetEof()) q->Next();
            }
        },
        [schema] { schema->MetadataCloseAndCommit(); }, [schema] { schema->MetadataCloseAndRollback(); });
}

}  // namespace IBFRow
