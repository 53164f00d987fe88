// The database side of the constraint editor: creating, replacing and dropping one constraint in
// the editor's own statements and transaction, and the few decisions the window takes from the
// server and the settings (which types the new-constraint dialog offers, a new constraint's
// name). Nothing here needs a widget; the window shows what these answer.
//
// Every routine starts the transaction itself, commits, and records the statements it ran with
// the statement recorder only after that commit, in the order they ran. On an error it rolls
// back and throws the server's error on; nothing is recorded then.
//
// A changed constraint is dropped and created again. On InterBase and Firebird connections both
// statements run in one transaction, so a refused create keeps the old constraint on the server.
// Elsewhere the drop commits on its own first (MySQL commits DDL by itself anyway) and the caller
// keeps `dropped` set, so that the next try only creates. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBInterfaces.h"

class TKLR_Connection;
class TKLR_Statement;
class TKLR_Transaction;

// The editor's statements: the action statement runs with parameter checking off (a check
// source may hold ":"), the description statement keeps it on
struct TConstraintStatements {
    TKLR_Connection* Connection = nullptr;
    TKLR_Statement* Action = nullptr;
    TKLR_Statement* Description = nullptr;
    TKLR_Transaction* Transaction = nullptr;
    // False when the server knows no single-line comments: create statements are re-commented
    bool SingleLineComments = true;
};

// True for the connection types whose DDL rolls back as a whole (InterBase, Firebird)
bool KLR_ReplaceConstraintInOneTransaction(TKLR_ConnectionType type);

class TConstraintSaver {
public:
    explicit TConstraintSaver(const TConstraintStatements& statements);

    // Runs the new constraint's create statement and its description
    void SaveNew(IKLR_Constraint* constraint);
    // Drops the changed constraint (unless `dropped`) and creates it again with its description.
    // `dropped` is set once the server no longer holds the old constraint and the new one is not
    // there yet, and cleared when the save succeeds
    void SaveChanged(IKLR_Constraint* constraint, bool& dropped);
    // Drops an existing constraint
    void Drop(IKLR_Constraint* constraint);
    // What SaveNew (a new constraint) or SaveChanged runs, in its order: the drop (unless
    // `dropped`), the create, the description statement (the save question shows them)
    QStringList SaveStatements(IKLR_Constraint* constraint, bool dropped) const;

    // The constraint's description statement, run in the open transaction: a blank statement runs
    // nothing, one naming "klr_idesc" takes the description bound as a BLOB
    void SaveDescription(IKLR_Constraint* constraint);

private:
    QString CreateText(IKLR_Constraint* constraint) const;
    void Run(const QString& sql);
    void Record(const QStringList& statements);
    template <class F>
    void InTransaction(F&& work);

    TConstraintStatements m_s;
};

// Which types the new-constraint dialog offers and which one it selects first: "Primary Key"
// only for a table without one, check and unique only where the server has them; the primary key
// is selected, or else the first offered of check, unique and foreign key
struct TNewConstraintChoice {
    bool PrimaryKey = false;
    bool Check = false;
    bool Unique = false;
    bool ForeignKey = true;
    TKLR_ConstraintType Selected = ctUnknown;
};
TNewConstraintChoice KLR_NewConstraintChoice(IKLR_SchemaOptions* options, IKLR_Table* table);

// A new constraint's name and whether the user may edit it. On MySQL a primary key is
// "[system generated]" and fixed, check and unique keep the factory's name; every other name
// comes from the type's template setting, with "%REFTAB%" left in a foreign key's name.
// `setting` answers a setting's text, or the default it is given.
struct TNewConstraintName {
    QString Name;
    bool Editable = true;
};
TNewConstraintName KLR_NewConstraintName(TKLR_SchemaType schemaType, TKLR_ConstraintType type,
                                         const QString& tableName, const QString& factoryName,
                                         const std::function<QString(const QString& name, const QString& fallback)>& setting);
