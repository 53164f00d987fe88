#include "fMSQLCreateSUIDProcsFrame.h"

#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"

namespace klrms {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString kNoPrimaryKey = QStringLiteral("No Primary Key available");
const QString kIndent = QStringLiteral("    ");
const QString kListJoin = QStringLiteral(",\r\n");
const QString kNewID = QStringLiteral("@NewID");

// A column's name as a parameter's: what cannot stand in a parameter name becomes "_"
QString ParameterText(const QString& name) {
    QString out = QStringLiteral("@");
    for (const QChar c : name) out += c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@' ? c : QChar(u'_');
    return out;
}

// Whether a name comes delimited already (the object templates delimit theirs)
bool IsDelimitedName(const QString& name) {
    return name.size() > 1 &&
           ((name.startsWith(u'"') && name.endsWith(u'"')) || (name.startsWith(u'[') && name.endsWith(u']')));
}

}  // namespace

TfrmMSQLCreateSUIDProcsFrame::TfrmMSQLCreateSUIDProcsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSCreateSUIDFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLCreateSUIDProcsFrame"));
    AddIdentityInsertOptions(tr("Ignore IDENTITY column"), tr("Return IDENTITY value"));
    cbInsertProcNoIdentityInsert = IgnoreIdentityBox();
    cbInsertProcReturnIdentity = ReturnIdentityBox();
}

void TfrmMSQLCreateSUIDProcsFrame::SetRelation(IKLR_Relation* relation) {
    // Every column of the table has its parameter, the same in each procedure
    m_parameters.clear();
    QSet<QString> taken{kNewID.toUpper()};
    if (TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr)
        for (int i = 0; i < columns->Count(); ++i) {
            const QString name = columns->Get(i)->GetName();
            if (m_parameters.contains(name)) continue;
            const QString base = ParameterText(name);
            QString candidate = base;
            for (int n = 2; taken.contains(candidate.toUpper()); ++n) candidate = base + QString::number(n);
            taken.insert(candidate.toUpper());
            m_parameters.insert(name, candidate);
        }
    TfrmIBSCreateSUIDFrame::SetRelation(relation);
}

QString TfrmMSQLCreateSUIDProcsFrame::ParameterOf(const QString& columnName) const {
    return m_parameters.value(columnName, ParameterText(columnName));
}

QString TfrmMSQLCreateSUIDProcsFrame::Table() const {
    auto* object = Supports<IKLR_SchemaObject>(GetRelation());
    return object ? object->GetQualifiedDelimitedName() : GetRelation()->GetDelimitedName();
}

QString TfrmMSQLCreateSUIDProcsFrame::ProcName(int kind) {
    const QString name = GetProcName(kind);
    return IsDelimitedName(name) ? name : Delimited(name);
}

QString TfrmMSQLCreateSUIDProcsFrame::GetSelectSQL() {
    QStringList select;
    for (const auto& [name, type] : CheckedRows(pkSelect)) select << kIndent + Delimited(name);
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkSelect) + QStringLiteral(" AS ") + CRLF + QStringLiteral("BEGIN") + CRLF +
           QStringLiteral("  SELECT ") + CRLF + select.join(kListJoin) + CRLF + QStringLiteral("  FROM ") + Table() + CRLF +
           QStringLiteral("END") + CRLF;
}

QString TfrmMSQLCreateSUIDProcsFrame::GetInsertSQL() {
    QStringList columns, values, declarations;
    for (const auto& [name, type] : CheckedRows(pkInsert)) {
        columns << kIndent + Delimited(name);
        values << kIndent + ParameterOf(name);
        declarations << kIndent + ParameterOf(name) + u' ' + type;
    }
    const bool returnId = cbInsertProcReturnIdentity->isChecked();
    // With no column the new id's declaration keeps its separator, as the generator always wrote it
    QString declared = columns.isEmpty() ? QString() : declarations.join(kListJoin);
    if (returnId) declared += QStringLiteral(", ") + CRLF + kIndent + kNewID + QStringLiteral(" INT OUTPUT");
    QString text = QStringLiteral("CREATE PROCEDURE ") + ProcName(pkInsert) + u' ' + CRLF + declared + u' ' + CRLF +
                   QStringLiteral("AS ") + CRLF + QStringLiteral("BEGIN") + CRLF + QStringLiteral("  INSERT INTO ") + Table() +
                   QStringLiteral(" (") + CRLF + columns.join(kListJoin) + u')' + CRLF + QStringLiteral("  VALUES (") + CRLF +
                   values.join(kListJoin) + u')' + CRLF;
    if (returnId) {
        auto* ms = Supports<IKLR_MSSchema>(GetSchema());
        const bool scope = ms && ms->GetVersion() >= vSQL8;
        text += QStringLiteral("  SET @NewID = ") + (scope ? QStringLiteral("SCOPE_IDENTITY()") : QStringLiteral("@@IDENTITY")) + CRLF;
    }
    return text + QStringLiteral("END");
}

QString TfrmMSQLCreateSUIDProcsFrame::GetUpdateSQL() {
    if (KeyColumns().isEmpty()) return kNoPrimaryKey;
    auto parameter = [this](const QString& name, const QString&) { return ParameterOf(name); };
    QString declarations = KeyParameters(kIndent, parameter);
    QStringList set;
    for (const auto& [name, type] : CheckedRows(pkUpdate)) {
        set << kIndent + Delimited(name) + QStringLiteral(" = ") + ParameterOf(name);
        declarations += kListJoin + kIndent + ParameterOf(name) + u' ' + type;
    }
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkUpdate) + u' ' + CRLF + declarations + QStringLiteral(" AS") + CRLF +
           QStringLiteral("BEGIN") + CRLF + QStringLiteral("  UPDATE ") + Table() + QStringLiteral(" SET") + CRLF + set.join(kListJoin) +
           CRLF + QStringLiteral("  WHERE") + CRLF + kIndent + KeyCondition(parameter) + CRLF + QStringLiteral("END");
}

QString TfrmMSQLCreateSUIDProcsFrame::GetDeleteSQL() {
    if (KeyColumns().isEmpty()) return kNoPrimaryKey;
    auto parameter = [this](const QString& name, const QString&) { return ParameterOf(name); };
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkDelete) + u' ' + KeyParameters(QString(), parameter) + QStringLiteral(" AS") +
           CRLF + QStringLiteral("BEGIN") + CRLF + QStringLiteral("  DELETE FROM ") + Table() + CRLF + QStringLiteral("  WHERE ") +
           KeyCondition(parameter) + CRLF + QStringLiteral("END");
}

QString TfrmMSQLCreateSUIDProcsFrame::GetInsertUpdateSQL() {
    const QList<IKLR_Column*> keys = KeyColumns();
    if (keys.isEmpty()) return kNoPrimaryKey;
    auto parameter = [this](const QString& name, const QString&) { return ParameterOf(name); };
    QString declarations = KeyParameters(kIndent, parameter);
    QStringList set, columns, values;
    for (IKLR_Column* key : keys) {
        columns << kIndent + key->GetDelimitedName();
        values << kIndent + ParameterOf(key->GetName());
    }
    for (const auto& [name, type] : CheckedRows(pkInsertUpdate)) {
        set << kIndent + Delimited(name) + QStringLiteral(" = ") + ParameterOf(name);
        declarations += kListJoin + kIndent + ParameterOf(name) + u' ' + type;
        columns << kIndent + Delimited(name);
        values << kIndent + ParameterOf(name);
    }
    const QString condition = KeyCondition(parameter);
    const QString table = Table();
    return QStringLiteral("CREATE PROCEDURE ") + ProcName(pkInsertUpdate) + u' ' + CRLF + declarations + QStringLiteral(" AS") + CRLF +
           QStringLiteral("BEGIN") + CRLF + QStringLiteral("  IF EXISTS ( SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
           condition + u')' + CRLF + QStringLiteral("  UPDATE ") + table + QStringLiteral(" SET") + CRLF + set.join(kListJoin) + CRLF +
           QStringLiteral("  WHERE") + CRLF + kIndent + condition + CRLF + QStringLiteral("  ELSE") + CRLF +
           QStringLiteral("  INSERT INTO ") + table + QStringLiteral(" (") + CRLF + columns.join(kListJoin) + u')' + CRLF +
           QStringLiteral("  VALUES (") + CRLF + values.join(kListJoin) + u')' + CRLF + QStringLiteral("END");
}

TDDLList* TfrmMSQLCreateSUIDProcsFrame::GetScript() {
    TDDLList* list = TfrmIBSCreateSUIDFrame::GetScript();
    AddProcedureItems(list);
    return list;
}

}  // namespace klrms
