/*
 * Plans the shrinking of a character column by rebuilding it. SmShrinksCharacterColumn decides
 * whether a change is such a case, SmShrinkType spells the new type, and SmAddShrinkStatements
 * writes the script. That last step first runs SmValuesLongerThan against the live target and
 * throws before adding anything to the script, so a refused column leaves the script as it was.
 * The rebuild itself is only text here: nothing in this code alters the table.
 */
#include "uSmIBFamilyShrink.h"

#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"

namespace {

bool IsFixedOrVarying(TKLR_Datatype t) { return t == dtChar || t == dtVarChar; }

// Gives -1 for text that is not a whole number, so callers can tell a missing length from a real
// one.
int LengthOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The qualified, delimited name is used where the table offers the schema object interface, and
// the plain name otherwise.
QString TableName(IKLR_Table* table) {
    auto* object = Supports<IKLR_SchemaObject>(table);
    return object ? object->GetQualifiedDelimitedName() : table->GetName();
}

// A name for the copy that no column of the table has
QString CopyName(IKLR_Table* table, const QString& column) {
    TKLR_InterfaceList* columns = table->GetColumns();
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("KLR$COPY_%1").arg(n);
        // Case is ignored because the copy's name goes into the script undelimited. With a column
        // klr$copy_1 present, the loop moves on and returns KLR$COPY_2.
        bool taken = name.compare(column, Qt::CaseInsensitive) == 0;
        for (int i = 0; !taken && columns && i < columns->Count(); ++i)
            taken = columns->Get(i) && columns->Get(i)->GetName().compare(name, Qt::CaseInsensitive) == 0;
        if (!taken) return name;
    }
}

}  // namespace

bool SmShrinksCharacterColumn(IKLR_Column* source, IKLR_Column* dest) {
    if (!source || !dest || !IsFixedOrVarying(source->GetDatatype()) || !IsFixedOrVarying(dest->GetDatatype())) return false;
    // The destination holds the present size and the source the wanted one: a VARCHAR(60)
    // destination and a VARCHAR(40) source give 60 and 40, hence true. Equal sizes, and lengths
    // that are unreadable or not positive, give false.
    const int from = LengthOf(dest->GetLength()), to = LengthOf(source->GetLength());
    return from > 0 && to > 0 && to < from;
}

QString SmShrinkType(IKLR_Column* source, const QString& characterSet, const QString& collation) {
    // Expects a source that passed SmShrinksCharacterColumn: any datatype but dtChar is written as
    // VARCHAR, and an unreadable length would appear as -1.
    QString type = (source->GetDatatype() == dtChar ? QStringLiteral("CHAR(%1)") : QStringLiteral("VARCHAR(%1)"))
                       .arg(LengthOf(source->GetLength()));
    if (!characterSet.trimmed().isEmpty()) type += QStringLiteral(" CHARACTER SET ") + characterSet.trimmed();
    if (!collation.trimmed().isEmpty()) type += QStringLiteral(" COLLATE ") + collation.trimmed();
    return type;
}

int SmValuesLongerThan(IKLR_Schema* destSchema, IKLR_Table* table, const QString& column, int length) {
    TKLR_Connection* connection = destSchema ? destSchema->GetConnection() : nullptr;
    if (!connection) throw Exception(QStringLiteral("The target schema has no connection to read the values of %1.").arg(column));
    // Declared before the cursor so that it is destroyed after it; the cursor holds a plain
    // pointer to this transaction.
    std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(connection, true));
    std::unique_ptr<TKLR_Cursor> query(KLR_GetCursor(connection));
    query->SetTransaction(transaction.get());
    // The limit is counted in characters, as the column's size is, not in bytes. A NULL value
    // makes the condition unknown and is not counted.
    query->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CHAR_LENGTH(%2) > %3")
                                .arg(TableName(table), destSchema->GetObjectDelimitedName(column, false))
                                .arg(length));
    query->Open();
    const int count = query->GetEof() ? 0 : query->GetFieldAsString(0).toInt();
    query->Close();
    if (transaction->GetInTransaction()) transaction->Commit();
    return count;
}

void SmAddShrinkStatements(IKLR_Schema* destSchema, IKLR_Table* table, const TSmShrink& shrink, bool firebird,
                           KStringList& script) {
    // This call also rejects a null schema or one without a connection, which is why destSchema
    // can be used below without a test.
    const int longer = SmValuesLongerThan(destSchema, table, shrink.Column, shrink.Length);
    if (longer > 0)
        throw Exception(QStringLiteral("Column %1 of table %2 cannot be made smaller than it is: %3 of its values are longer than "
                                       "%4 characters. Shorten them first, then collect the script again.")
                            .arg(shrink.Column, table->GetName())
                            .arg(longer)
                            .arg(shrink.Length));
    if (shrink.NotNull && !firebird)
        throw Exception(QStringLiteral("Column %1 of table %2 cannot be made smaller: a NOT NULL column is made again only on "
                                       "Firebird.")
                            .arg(shrink.Column, table->GetName()));
    const QString t = TableName(table);
    const QString column = destSchema->GetObjectDelimitedName(shrink.Column, false);
    const QString copy = CopyName(table, shrink.Column);
    script.Add(QStringLiteral("/* %1: made smaller through a copy (the server shortens no column in place) */")
                   .arg(QString(shrink.Column).replace(QLatin1String("*/"), QLatin1String("* /"))));
    script.Add(QStringLiteral("ALTER TABLE %1 ADD %2 %3;").arg(t, copy, shrink.Type));
    script.Add(QStringLiteral("COMMIT WORK;"));
    // The values must be in the copy before the next statement drops the column that holds them.
    script.Add(QStringLiteral("UPDATE %1 SET %2 = %3;").arg(t, copy, column));
    script.Add(QStringLiteral("ALTER TABLE %1 DROP %2;").arg(t, column));
    script.Add(QStringLiteral("COMMIT WORK;"));
    script.Add(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3;").arg(t, copy, column));
    // Position counts from 0 and the SQL clause from 1, so 2 becomes POSITION 3. A negative
    // position leaves the column where the ADD put it.
    if (shrink.Position >= 0) script.Add(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3;").arg(t, column).arg(shrink.Position + 1));
    // Set only now because the copy starts out empty in existing rows and is filled by the UPDATE.
    if (shrink.NotNull) script.Add(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL;").arg(t, column));
    script.Add(QStringLiteral("COMMIT WORK;"));
    script.Add(QString());
}
