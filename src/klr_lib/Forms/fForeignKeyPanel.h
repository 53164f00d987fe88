#pragma once
// TForeignKeyPanel: the foreign key sheet of the constraint pages: the table's columns
// (" Available Fields") and the key's (" Referring Fields") with ">", "<" and "<<" between them,
// the referred table and key, the key's columns ("Constraint Fields") and the delete and update
// rules. It is attached to a table and a foreign key of it; every choice is written into the key
// at once. The referred-table list holds the schema's tables the module offers and follows the
// schema's table list: a table added is offered, a table removed is taken out at once (and with
// it the keys shown when it was chosen, so that nothing points at a freed table); when the
// attached table goes, or the list itself, the panel tells its page (Detached).
//
// What differs between the modules is a TForeignKeyPanelRules: which tables are offered, which
// keys of a table may be referred to (unique constraints, or also unique indices), the rule
// entries and how a rule reads as one of them. Nothing is owned. Main thread only.

#include <functional>
#include <vector>

#include <QtWidgets/QWidget>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Interface.h"

class QComboBox;
class QListWidget;
class QPushButton;
class TKLR_InterfaceList;

struct TForeignKeyPanelRules {
    // The entries of "On delete" and "On update"
    QStringList RuleTexts;
    // The entry of a stored rule, looked up without regard to case (may raise)
    std::function<QString(TKLR_ReferentialRule)> RuleText;
    // The rule of an entry
    std::function<TKLR_ReferentialRule(const QString&)> RuleFromText;
    // Whether a table of the schema is offered as referred table; unset: every table
    std::function<bool(IKLR_Table*)> OffersTable;
    // The keys of a table that may be referred to, in order; unset: its constraints that are
    // unique or primary keys
    std::function<std::vector<IKLR_BaseInterface*>(IKLR_Table*)> Keys;
};

class TForeignKeyPanel : public QWidget, public TNonCountedObject, public virtual IKLR_ListListener {
    Q_OBJECT
public:
    TForeignKeyPanel(QWidget* parent, TForeignKeyPanelRules rules);
    ~TForeignKeyPanel() override;

    // Offers the schema's tables and follows its table list
    void ListenTo(IKLR_Schema* schema);
    void Attach(IKLR_Table* table, IKLR_Constraint* constraint);
    // Empties the column lists, the keys and the key's columns (the referred tables stay)
    void Clear();
    // Shows the attached foreign key: its rules, its columns (a referring column the table no
    // longer has leaves the key), the referred table and key; these two can be changed only
    // while the key is new
    void Load();

    void ChooseRefTable(int item);
    void ChooseRefConstraint(int item);
    void AddRefField();
    void RemoveRefField();
    void RemoveAllRefFields();

    // The columns of a key offered ("Constraint Fields"): a unique constraint's or an index's
    static TKLR_InterfaceList* KeyColumns(IKLR_BaseInterface* key);
    // The table's unique and primary key constraints
    static std::vector<IKLR_BaseInterface*> UniqueConstraints(IKLR_Table* table);

    // The attached table or the whole list went: the page drops its references
    std::function<void()> Detached;

    // IKLR_ListListener: the schema's table list
    void ListEvent(IKLR_ListEvent* event) override;

    QListWidget* lbRefAvail;
    QListWidget* lbRefFields;
    QPushButton* btnRefAddField;
    QPushButton* btnRefDelField;
    QPushButton* btnRefClearFields;
    QComboBox* cbRefTables;
    QComboBox* cbRefConstraints;
    QListWidget* lbRefferedFields;
    QWidget* pnlRefRules;
    QComboBox* cbOnDelete;
    QComboBox* cbOnUpdate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRefTable(IKLR_Table* table);
    IKLR_Table* RefTableAt(int item) const;
    IKLR_BaseInterface* RefKeyAt(int item) const;
    void FillRefConstraints(IKLR_Table* table);
    void ShowRefFields(IKLR_BaseInterface* key);
    void SelectRule(QComboBox* box, TKLR_ReferentialRule rule);
    IKLR_ForeignKeyConstraint* Key() const;

    TForeignKeyPanelRules m_rules;
    IKLR_Schema* m_schema = nullptr;
    IKLR_Table* m_table = nullptr;
    IKLR_Constraint* m_constraint = nullptr;
    TKLR_InterfaceList* m_tableList = nullptr;
};
