// The owner box of the SQL Server object pages (rule, user type, default, role, assembly,
// database schema): a panel "pnlOwnerBox" with the label "Owner" and the drop-down list
// "cbOwner" of 16 rows. Each page gives its names (the schema's possible owners; users, or users
// then roles), whether the panel hides on a server with several schemas per database, and
// when the list can be changed: only while the object is new, or always. A new object starts
// with "dbo"; a name that is not in the list selects nothing. A change the user makes goes to
// the page's setter; showing an object writes nothing. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QObject>
#include <QtCore/QStringList>

class IKLR_Schema;
class QComboBox;
class QLabel;
class QWidget;

class TMSQLOwnerBox : public QObject {
    Q_OBJECT
public:
    struct TRules {
        // Hidden with the general feature feMultipleSchemas (and then left empty)
        bool HidesWithMultipleSchemas = true;
        // Enabled only for a new object; otherwise whenever the page is
        bool OnlyWhileNew = true;
    };

    TMSQLOwnerBox(QWidget* page, TRules rules, std::function<void(const QString&)> changed);

    // The names listed in their order; the panel hidden instead where the rules say so (and the
    // names not asked for)
    void Fill(IKLR_Schema* schema, const std::function<QStringList()>& names);
    // "dbo" selected for a new object
    void SelectForNew();
    // The object's owner selected (nothing writes back) and the list enabled by the rules
    void Show(const QString& owner, bool isNew);
    // The list enabled by the rules when `enabled`, else disabled
    void SetEnabled(bool enabled, bool isNew);
    // Hidden by the rules (a server with several schemas)
    bool Hidden() const { return m_hidden; }

    QWidget* pnlOwnerBox;
    QLabel* lblOwner;
    QComboBox* cbOwner;

private:
    void Select(const QString& owner);

    TRules m_rules;
    bool m_hidden = false;
    bool m_showing = false;
};

// The names of the schema's possible owners (IKLR_MSSchema), in list order
QStringList MSQLPossibleOwnerNames(IKLR_Schema* schema);
// A drop-down list of the pages: 16 rows, room for 24 characters, disabled at first
QComboBox* MSQLDropDownList(QWidget* parent, const char* name);
