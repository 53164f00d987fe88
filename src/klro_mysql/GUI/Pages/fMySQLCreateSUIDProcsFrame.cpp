/*
 * Builds the MySQL text of five stored procedures from the rows checked in the inherited frame.
 * Each builder collects indented lines for its own procedure kind, joins them with commas and puts
 * them between a CREATE PROCEDURE head and END. Update, delete and insert-or-update find their row
 * by the primary key and return a plain message instead of SQL when there is none. The same naming
 * function goes into the parameter list and the condition, so both use the same names.
 */
#include "fMySQLCreateSUIDProcsFrame.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uMySQLObjectRenamer.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kNoPrimaryKey = QStringLiteral("No Primary Key available");
const QString kIndent = QStringLiteral("    ");
// Stands between entries only, so the last column or parameter of a list has no comma after it.
const QString kListJoin = QStringLiteral(",\r\n");

}  // namespace

TfrmMySQLCreateSUIDProcsFrame::TfrmMySQLCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSCreateSUIDFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLCreateSUIDProcsFrame"));
    // The captions go to the base class first; the two members then take its boxes. GetInsertSQL
    // reads the second one for the OUT parameter.
    AddIdentityInsertOptions(tr("Ignore AutoInc column"), tr("Return AutoInc value"));
    cbInsertProcNoIdentityInsert = IgnoreIdentityBox();
    cbInsertProcReturnIdentity = ReturnIdentityBox();
}

QString TfrmMySQLCreateSUIDProcsFrame::Table() const {
    // A relation that is also a schema object gets its qualified name; any other falls back to its
    // delimited name alone.
    auto* object = Supports<IKLR_SchemaObject>(GetRelation());
    return object ? MyQualifiedTableName(object) : GetRelation()->GetDelimitedName();
}

QString TfrmMySQLCreateSUIDProcsFrame::ProcName(int kind) {
    // The template's names come delimited already; a name typed plain is delimited here
    const QString name = GetProcName(kind);
    // The size test keeps a single backtick from counting as both opening and closing mark. A name
    // already in backticks is returned unchanged, while plain p is passed to Delimited.
    const bool delimited = name.size() > 1 && name.startsWith(u'`') && name.endsWith(u'`');
    return delimited ? name : Delimited(name);
}

QString TfrmMySQLCreateSUIDProcsFrame::NewIDName() const { return Delimited(FreeColumnName(QStringLiteral("NewID"))); }

// Takes no parameters and writes no WHERE, so the procedure returns every row of the table,
// limited to the checked columns.
QString TfrmMySQLCreateSUIDProcsFrame::GetSelectSQL() {
    QStringList select;
    for (const auto& [name, type] : CheckedRows(pkSelect)) select << kIndent + Delimited(name);
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkSelect) + QStringLiteral(" ()") + CRLF +
           QStringLiteral("BEGIN") + CRLF + QStringLiteral("  SELECT ") + CRLF + select.join(kListJoin) + CRLF +
           QStringLiteral("  FROM ") + Table() + u';' + CRLF + QStringLiteral("END") + CRLF;
}

QString TfrmMySQLCreateSUIDProcsFrame::GetUpdateSQL() {
    if (KeyColumns().isEmpty()) return kNoPrimaryKey;
    // The prefix keeps parameters apart from columns. MySQL prefers a routine parameter over a
    // column of the same name, so an unprefixed condition would compare the parameter with itself.
    auto pin = [this](const QString& name, const QString&) { return Pin(name); };
    // The key parameters come first and there is at least one after the check above, so every
    // checked column below can start with a comma. Key id and checked column name give the
    // parameters PIN_id, PIN_name and one SET entry, name = PIN_name.
    QString parameters = KeyParameters(QStringLiteral("    "), pin);
    QStringList set;
    for (const auto& [name, type] : CheckedRows(pkUpdate)) {
        set << kIndent + Delimited(name) + QStringLiteral(" = ") + Pin(name);
        parameters += u',' + CRLF + kIndent + Pin(name) + u' ' + type;
    }
    const QString condition = KeyCondition(pin);
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkUpdate) + QStringLiteral(" (") + CRLF + parameters +
           u')' + CRLF + QStringLiteral("BEGIN") + CRLF + QStringLiteral("  UPDATE ") + Table() + QStringLiteral(" SET") + CRLF +
           set.join(kListJoin) + CRLF + QStringLiteral("  WHERE") + CRLF + kIndent + condition + u';' + CRLF +
           QStringLiteral("END");
}

// Needs no primary key. The parameters bear the columns' own names, so one list of names serves
// both the column list and VALUES, where MySQL reads them as the parameters.
QString TfrmMySQLCreateSUIDProcsFrame::GetInsertSQL() {
    QStringList columns, parameters;
    for (const auto& [name, type] : CheckedRows(pkInsert)) {
        columns << kIndent + Delimited(name);
        parameters << kIndent + Delimited(name) + u' ' + type;
    }
    const bool returnId = cbInsertProcReturnIdentity->isChecked();
    // The parameters here are named like columns, so the OUT parameter needs a name that no column
    // has.
    const QString newId = NewIDName();
    QString text = QStringLiteral("CREATE PROCEDURE ") + ProcName(pkInsert) + QStringLiteral(" (") + CRLF +
                   parameters.join(kListJoin);
    if (returnId) text += QStringLiteral(", ") + CRLF + kIndent + QStringLiteral("OUT ") + newId + QStringLiteral(" INT");
    text += QStringLiteral(") ") + CRLF + QStringLiteral("BEGIN") + CRLF + QStringLiteral("  INSERT INTO ") + Table() +
            QStringLiteral(" (") + CRLF + columns.join(kListJoin) + u')' + CRLF + QStringLiteral("  VALUES (") + CRLF +
            columns.join(kListJoin) + QStringLiteral(");") + CRLF;
    // Must follow the INSERT, since LAST_INSERT_ID() gives the value generated by the connection's
    // latest insert.
    if (returnId) text += QStringLiteral("  SET ") + newId + QStringLiteral(" = LAST_INSERT_ID();") + CRLF;
    return text + QStringLiteral("END");
}

// Only the key matters here: no checked rows are read, and the key columns supply both the
// parameters and the condition.
QString TfrmMySQLCreateSUIDProcsFrame::GetDeleteSQL() {
    if (KeyColumns().isEmpty()) return kNoPrimaryKey;
    auto pin = [this](const QString& name, const QString&) { return Pin(name); };
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkDelete) + QStringLiteral(" (") +
           KeyParameters(QString(), pin) + u')' + CRLF + QStringLiteral("BEGIN") + CRLF + QStringLiteral("  DELETE FROM ") +
           Table() + CRLF + QStringLiteral("  WHERE ") + KeyCondition(pin) + u';' + CRLF + QStringLiteral("END");
}

QString TfrmMySQLCreateSUIDProcsFrame::GetInsertUpdateSQL() {
    const QList<IKLR_Column*> keys = KeyColumns();
    if (keys.isEmpty()) return kNoPrimaryKey;
    auto pin = [this](const QString& name, const QString&) { return Pin(name); };
    QString parameters = KeyParameters(QStringLiteral("    "), pin);
    QStringList set, columns, values;
    // The keys enter the column and value lists but not the SET list: the insert branch must store
    // them, while the update branch only searches by them.
    for (IKLR_Column* key : keys) {
        columns << kIndent + key->GetDelimitedName();
        values << kIndent + Pin(key->GetName());
    }
    // Columns and values grow in step, because INSERT matches them by position. Key id and checked
    // column name give the columns id, name and the values PIN_id, PIN_name.
    for (const auto& [name, type] : CheckedRows(pkInsertUpdate)) {
        set << kIndent + Delimited(name) + QStringLiteral(" = ") + Pin(name);
        parameters += u',' + CRLF + kIndent + Pin(name) + u' ' + type;
        columns << kIndent + Delimited(name);
        values << kIndent + Pin(name);
    }
    // Used twice, in the EXISTS test and in the UPDATE, so the row tested for is the row updated.
    const QString condition = KeyCondition(pin);
    const QString table = Table();
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkInsertUpdate) + QStringLiteral(" (") + CRLF +
           parameters + u')' + CRLF + QStringLiteral("BEGIN") + CRLF + QStringLiteral("  IF EXISTS ( SELECT * FROM ") + table +
           QStringLiteral(" WHERE ") + condition + u')' + CRLF + QStringLiteral("  THEN ") + CRLF + QStringLiteral("  UPDATE ") +
           table + QStringLiteral(" SET") + CRLF + set.join(kListJoin) + CRLF + QStringLiteral("  WHERE") + CRLF + kIndent +
           condition + u';' + CRLF + QStringLiteral("  ELSE") + CRLF + QStringLiteral("  INSERT INTO ") + table +
           QStringLiteral(" (") + CRLF + columns.join(kListJoin) + u')' + CRLF + QStringLiteral("  VALUES (") + CRLF +
           values.join(kListJoin) + QStringLiteral(");") + CRLF + QStringLiteral("  END IF;") + CRLF + QStringLiteral("END");
}

TDDLList* TfrmMySQLCreateSUIDProcsFrame::GetScript() {
    // The base class supplies the list; the procedure items are added to that same list, which is
    // then returned.
    TDDLList* list = TfrmIBSCreateSUIDFrame::GetScript();
    AddProcedureItems(list);
    return list;
}
