/*
 * Creates, replaces and drops a constraint through statements and a transaction the caller owns,
 * and works out the defaults for a new one. The SQL texts are taken from the constraint first,
 * then run inside InTransaction, and handed to Record once that has returned. An exception from
 * the transaction skips Record, which keeps failed statements out of the recording. SaveStatements
 * builds its texts by the same rules without running them. The two free functions at the end touch
 * no statement; they only answer choices.
 */
#include "uConstraintSave.h"

#include "uEditorStatements.h"
#include "uGeneral.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uObjectTemplates.h"
#include "uRecorder.h"


bool KLR_ReplaceConstraintInOneTransaction(TKLR_ConnectionType type) { return type == ctInterBase || type == ctFirebird; }

TConstraintSaver::TConstraintSaver(const TConstraintStatements& statements) : m_s(statements) {}

// Used both for running and for SaveStatements, so the text shown to the user has had the same
// comment conversion as the text that runs.
QString TConstraintSaver::CreateText(IKLR_Constraint* constraint) const {
    QString sql = constraint->GetCreateSQL();
    if (!m_s.SingleLineComments) ReCommentStatement(sql);
    return sql;
}

void TConstraintSaver::Run(const QString& sql) {
    KLR_SetStatementText(m_s.Action, sql);
    m_s.Action->Execute();
}

void TConstraintSaver::Record(const QStringList& statements) {
    for (const QString& sql : statements) RecorderManager()->RecordStatement(m_s.Connection, sql, stDDL);
}

// The body stands in this source file and not in the header, so the template can be used only by
// the methods here.
template <class F>
void TConstraintSaver::InTransaction(F&& work) {
    KLR_InTransaction(m_s.Transaction, std::forward<F>(work));
}

void TConstraintSaver::SaveDescription(IKLR_Constraint* constraint) {
    KLR_RunDescriptionStatement(m_s.Description, ::Supports<IKLR_Describable>(constraint));
}

// A null constraint gives an empty list. The drop is left out for a new constraint, for one
// already dropped, and when the drop text is blank.
QStringList TConstraintSaver::SaveStatements(IKLR_Constraint* constraint, bool dropped) const {
    if (!constraint) return {};
    QStringList statements;
    if (!constraint->IsNew() && !dropped) {
        auto* dropable = ::Supports<IKLR_Dropable>(constraint);
        const QString drop = dropable ? dropable->GetDropSQL() : QString();
        if (!drop.trimmed().isEmpty()) statements << drop;
    }
    statements << CreateText(constraint);
    const QString description = KLR_DescriptionStatementText(::Supports<IKLR_Describable>(constraint));
    if (!description.isEmpty()) statements << description;
    return statements;
}

void TConstraintSaver::SaveNew(IKLR_Constraint* constraint) {
    const QString create = CreateText(constraint);
    InTransaction([&] {
        Run(create);
        SaveDescription(constraint);
    });
    Record({create});
}

// Example on MySQL: the drop commits and sets dropped, then the create is refused and throws. The
// next call finds dropped true, skips the drop and runs just the create; success clears the flag.
void TConstraintSaver::SaveChanged(IKLR_Constraint* constraint, bool& dropped) {
    auto* dropable = ::Supports<IKLR_Dropable>(constraint);
    // The drop and create texts are both fetched before anything runs, so they describe the
    // constraint as it was before the server changed.
    const QString drop = dropable ? dropable->GetDropSQL() : QString();
    const QString create = CreateText(constraint);
    // Without a connection the answer is false, which selects the two separate transactions.
    const bool oneTransaction =
        m_s.Connection && KLR_ReplaceConstraintInOneTransaction(m_s.Connection->GetConnectionType());
    if (!dropped && !drop.trimmed().isEmpty()) {
        if (oneTransaction) {
            // The drop and the create commit together or not at all
            InTransaction([&] {
                Run(drop);
                Run(create);
                SaveDescription(constraint);
            });
            Record({drop, create});
            return;
        }
        InTransaction([&] { Run(drop); });
        Record({drop});
        // Set after the drop has committed and before the create starts. Set any earlier, a failed
        // drop would make the next try skip it.
        dropped = true;
    }
    InTransaction([&] {
        Run(create);
        SaveDescription(constraint);
    });
    Record({create});
    dropped = false;
}

void TConstraintSaver::Drop(IKLR_Constraint* constraint) {
    auto* dropable = ::Supports<IKLR_Dropable>(constraint);
    KLR_ASSERT(dropable, "uConstraintSave", "the constraint cannot be dropped");
    const QString drop = dropable->GetDropSQL();
    InTransaction([&] { Run(drop); });
    // Recorded only now: Firebird refuses many DDL statements at the commit
    Record({drop});
}

// Selected follows the order primary key, check, unique, foreign key. A table that has a primary
// key on a server with unique but no check constraints starts with unique. A null table offers no
// primary key, and null options rule out check and unique.
TNewConstraintChoice KLR_NewConstraintChoice(IKLR_SchemaOptions* options, IKLR_Table* table) {
    TNewConstraintChoice c;
    c.PrimaryKey = table && !table->GetPrimaryKey();
    c.Check = options && options->SupportsConstraintType(ctCheckConstraint);
    c.Unique = options && options->SupportsConstraintType(ctUniqueConstraint);
    c.ForeignKey = true;
    if (c.PrimaryKey) c.Selected = ctPrimaryKeyConstraint;
    else if (c.Check) c.Selected = ctCheckConstraint;
    else if (c.Unique) c.Selected = ctUniqueConstraint;
    else c.Selected = ctForeignKeyConstraint;
    return c;
}

TNewConstraintName KLR_NewConstraintName(TKLR_SchemaType schemaType, TKLR_ConstraintType type,
                                         const QString& tableName, const QString& factoryName,
                                         const std::function<QString(const QString&, const QString&)>& setting) {
    TNewConstraintName n;
    // Only the foreign key of a MySQL schema goes on to the templates below; the other types
    // return inside this block.
    if (schemaType == stMySQL) {
        if (type == ctPrimaryKeyConstraint) {
            n.Name = QStringLiteral("[system generated]");
            n.Editable = false;
            return n;
        }
        if (type != ctForeignKeyConstraint) {
            n.Name = factoryName;
            return n;
        }
    }
    QString key, fallback;
    switch (type) {
    case ctCheckConstraint: key = QStringLiteral("TempConstraintCheck"), fallback = QStringLiteral("C_%TAB%"); break;
    case ctUniqueConstraint: key = QStringLiteral("TempConstraintUnique"), fallback = QStringLiteral("U_%TAB%"); break;
    case ctPrimaryKeyConstraint: key = QStringLiteral("TempConstraintPrimKey"), fallback = QStringLiteral("PK_%TAB%"); break;
    default: key = QStringLiteral("TempConstraintFK"), fallback = QStringLiteral("FK_%TAB%_%REFTAB%"); break;
    }
    // An empty setting counts as unset. For a unique constraint, both a missing setting function
    // and an empty answer give the template "U_%TAB%".
    const QString text = setting ? setting(key, fallback) : fallback;
    n.Name = GetNewObjectName(otConstraint, tableName, text.isEmpty() ? fallback : text);
    return n;
}
