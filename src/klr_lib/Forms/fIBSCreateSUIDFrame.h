// The base of the frames that generate a table's select, update, insert, delete and
// insert-or-update procedures. The main program's dialog asks the GUI factory for the server's
// frame (category 400, identifier 110); a module's subclass supplies each procedure's source in
// its dialect and the DDL script. This base owns the layout, the choice of procedures and
// columns, the naming of the procedures and the refreshing of the previews.
//
// Procedure kinds: 0 select, 1 update, 2 insert, 3 delete, 4 insert-or-update; the tabs stand in
// this order. The frame keeps the schema and the table without counting them.
#pragma once

#include <functional>
#include <utility>

#include <QtCore/QList>

#include "fIBSFrame.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QWidget;
class IKLR_Column;
class IKLR_Relation;
class IKLR_Schema;
class KStringList;
class TDDLList;
class TSyntaxMemo;

enum TSUIDProcKind : int { pkSelect = 0, pkUpdate = 1, pkInsert = 2, pkDelete = 3, pkInsertUpdate = 4 };
constexpr int cSUIDProcKindCount = 5;

// Whether the name edits force upper case: always without mixed-case identifiers, else when the
// registration option "REGOPTION.UPPERCASEIDENTIFIERS" is "1"
bool KLR_SUIDNamesUpperCase(bool supportsMixedCase, const QString& upperCaseOption);
// The letter code of a kind in the name template ("S", "U", "I", "D", "IU")
QString KLR_SUIDKindCode(int kind);

class TfrmIBSCreateSUIDFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmIBSCreateSUIDFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmIBSCreateSUIDFrame() override;

    // 1-4: whether a column takes part in a procedure's grid; true in the base
    virtual bool AcceptColumnForSelect(IKLR_Column* column);
    virtual bool AcceptColumnForUpdate(IKLR_Column* column);
    virtual bool AcceptColumnForInsert(IKLR_Column* column);
    virtual bool AcceptColumnForInsertUpdate(IKLR_Column* column);
    // 5: the base frees the items of the DDL list, empties it and answers it; an override calls
    // it and adds one item per ticked procedure. The list stays the frame's.
    virtual TDDLList* GetScript();
    // 6-10: a procedure's source as the grid and name stand. Abstract.
    virtual QString GetSelectSQL();
    virtual QString GetUpdateSQL();
    virtual QString GetInsertSQL();
    virtual QString GetDeleteSQL();
    virtual QString GetInsertUpdateSQL();
    // 11: fills the frame for a table
    virtual void SetRelation(IKLR_Relation* relation);
    // 12: after the script ran, the schema loads each new procedure
    virtual void SyncSchema();

    IKLR_Schema* GetSchema() const { return m_schema; }
    IKLR_Relation* GetRelation() const { return m_relation; }
    // The name of a kind: the edit's text when it is not empty and differs from the template
    // name, else the template name
    QString GetProcName(int kind);
    // The template name of a kind for the table
    QString DefaultProcName(int kind);
    bool ProcedureChecked(int kind) const;
    // The columns of a kind's grid (none for delete), and those ticked
    QList<IKLR_Column*> GridColumns(int kind) const;
    QList<IKLR_Column*> CheckedColumns(int kind) const;
    // Whether the name edits force upper case
    bool NamesUpperCase() const { return m_upperCase; }
    // The source of a kind from its operation
    QString SourceFor(int kind);
    // Replaces a tab's source by a fresh one
    void Regenerate(int kind);

    // The controls, by kind
    QCheckBox* ProcedureCheckBox(int kind) const { return m_check[kind]; }
    QWidget* Tab(int kind) const { return m_tab[kind]; }
    QLineEdit* NameEdit(int kind) const { return m_name[kind]; }
    QTableWidget* Grid(int kind) const { return m_grid[kind]; }
    TSyntaxMemo* Memo(int kind) const { return m_memo[kind]; }
    QTabWidget* pcMain;

    // What the modules' generators share. A name in the schema's delimited form:
    QString Delimited(const QString& name) const;
    // The columns of the table's primary key in key order (empty without a key)
    QList<IKLR_Column*> KeyColumns() const;
    // The column name and the grid's type text of each ticked row of a kind's grid
    QList<std::pair<QString, QString>> CheckedRows(int kind) const;
    // How a generator refers to the parameter of a column, given the column's plain name and its
    // delimited one
    using TParameterRef = std::function<QString(const QString& columnName, const QString& delimitedName)>;
    // "K = <parameter of K>" for each key column K (its own delimited name), joined with " AND "
    QString KeyCondition(const TParameterRef& parameter) const;
    // The key columns as "<parameter of K> <type of K>", the first after `first`, each further one
    // after ", "
    QString KeyParameters(const QString& first, const TParameterRef& parameter) const;
    // A name made from a prefix and a column's plain name, delimited as a whole ("PIN_my col" in
    // the dialect's quotes), so the prefix never stands outside the quotes
    QString PrefixedName(const QString& prefix, const QString& columnName) const;
    // The name, or the first of name1, name2, ... that no column of the table bears (any case)
    QString FreeColumnName(const QString& name) const;
    // Appends one DDL item per ticked procedure in the order select, update, insert, delete,
    // insert-or-update, titled "Create SELECT Procedure (<name>)" and so on
    void AddProcedureItems(TDDLList* list);

    // The insert options of a server whose tables have an identity (auto-increment) column, on
    // the insert tab under the name: "ignore" leaves the identity columns' rows of the insert grid
    // unticked (ticked again when cleared), "return" hands the new value back (checked at start).
    // Both are usable while the INSERT procedure is chosen and usable. Made by a subclass whose
    // server has them, with its captions; nil otherwise.
    void AddIdentityInsertOptions(const QString& ignoreCaption, const QString& returnCaption);
    QCheckBox* IgnoreIdentityBox() const { return m_ignoreIdentity; }
    QCheckBox* ReturnIdentityBox() const { return m_returnIdentity; }
    // A click on the INSERT choice or on either option: the identity rows and the options' state
    // brought in line, then the insert tab brought forward with a fresh source
    void IdentityOptionsClicked();

    // For the subclasses
    KStringList* Strings() const { return m_strings; }
    TDDLList* DDLList() const { return m_ddlList; }

private:
    void ProcedureToggled(int kind, bool checked);
    void SyncIdentityOptions();
    void FillGrid(int kind, const QList<IKLR_Column*>& columns);

    IKLR_Schema* m_schema;
    IKLR_Relation* m_relation = nullptr;
    TDDLList* m_ddlList;
    KStringList* m_strings;
    bool m_upperCase = false;
    bool m_filling = false;
    QCheckBox* m_check[cSUIDProcKindCount];
    QWidget* m_tab[cSUIDProcKindCount];
    QLineEdit* m_name[cSUIDProcKindCount];
    QTableWidget* m_grid[cSUIDProcKindCount];
    TSyntaxMemo* m_memo[cSUIDProcKindCount];
    QCheckBox* m_ignoreIdentity = nullptr;
    QCheckBox* m_returnIdentity = nullptr;
};
