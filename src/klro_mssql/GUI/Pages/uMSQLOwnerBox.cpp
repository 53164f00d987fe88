/*
 * Provides the owner drop-down list that several object pages share. A page calls Fill first, then
 * SelectForNew or Show for its object; the user's later choice goes out through the callback given
 * to the constructor. m_showing is raised while code changes the list, which keeps those changes
 * from reaching the callback.
 */
#include "uMSQLOwnerBox.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uMSSQLModule.h"
#include "uMSSQLObject.h"

// A null schema, or one that is not a SQL Server schema, gives an empty list.
QStringList MSQLPossibleOwnerNames(IKLR_Schema* schema) {
    QStringList names;
    auto* ms = schema ? dynamic_cast<IKLR_MSSchema*>(schema) : nullptr;
    TKLR_InterfaceList* owners = ms ? ms->GetPossibleOwners() : nullptr;
    for (int i = 0; owners && i < owners->Count(); ++i) names << owners->Get(i)->GetName();
    return names;
}

QComboBox* MSQLDropDownList(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxVisibleItems(16);
    box->setMinimumContentsLength(24);
    box->setEnabled(false);
    return box;
}

TMSQLOwnerBox::TMSQLOwnerBox(QWidget* page, TRules rules, std::function<void(const QString&)> changed)
    : QObject(page), m_rules(rules) {
    pnlOwnerBox = new QWidget(page);
    pnlOwnerBox->setObjectName(QStringLiteral("pnlOwnerBox"));
    auto* row = new QHBoxLayout(pnlOwnerBox);
    row->setContentsMargins(0, 0, 0, 0);
    lblOwner = new QLabel(QStringLiteral("Owner"), pnlOwnerBox);
    lblOwner->setObjectName(QStringLiteral("lblOwner"));
    cbOwner = MSQLDropDownList(pnlOwnerBox, "cbOwner");
    lblOwner->setBuddy(cbOwner);
    row->addWidget(lblOwner);
    row->addWidget(cbOwner);
    row->addStretch(1);
    // The callback is copied into the connection and may be empty. The signal also fires for
    // changes made by code, hence the test of m_showing.
    connect(cbOwner, &QComboBox::currentTextChanged, this, [this, changed](const QString& text) {
        if (!m_showing && changed) changed(text);
    });
}

void TMSQLOwnerBox::Fill(IKLR_Schema* schema, const std::function<QStringList()>& names) {
    QScopedValueRollback<bool> showing(m_showing, true);
    cbOwner->clear();
    m_hidden = m_rules.HidesWithMultipleSchemas && MSSQLHasSchemas(schema);
    pnlOwnerBox->setVisible(!m_hidden);
    if (!m_hidden && names) cbOwner->addItems(names());
    // Qt selects the first name when an empty box is filled. Resetting the index keeps that name
    // from looking like the object's owner.
    cbOwner->setCurrentIndex(-1);
}

// Does not raise m_showing itself, so callers must. For an unlisted name findText returns -1,
// which clears the selection.
void TMSQLOwnerBox::Select(const QString& owner) { cbOwner->setCurrentIndex(cbOwner->findText(owner)); }

void TMSQLOwnerBox::SelectForNew() {
    if (m_hidden) return;
    QScopedValueRollback<bool> showing(m_showing, true);
    Select(QString::fromLatin1(TMSSQLModule::DefaultOwner));
}

void TMSQLOwnerBox::Show(const QString& owner, bool isNew) {
    QScopedValueRollback<bool> showing(m_showing, true);
    Select(owner);
    SetEnabled(true, isNew);
}

// With OnlyWhileNew set, an existing object keeps the list disabled even when enabled is true;
// with the rule off, enabled alone decides.
void TMSQLOwnerBox::SetEnabled(bool enabled, bool isNew) { cbOwner->setEnabled(enabled && (isNew || !m_rules.OnlyWhileNew)); }
