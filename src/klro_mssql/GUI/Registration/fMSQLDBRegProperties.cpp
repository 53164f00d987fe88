/*
 * Edits the options stored with one database: login, visible schemas, upper-case names and ignored
 * procedures. Attach must come first, since it fills the schema list that GetAttributes then
 * ticks; SetAttributes writes the boxes back to the same database object. These steps share
 * m_panel, which records how reading the list ended and so whether the list may replace the stored
 * schemas. The dialog class wraps the frame and ties it to the database.
 */
#include "fMSQLDBRegProperties.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "KPrompter.h"
#include "uMSQLServerRegistration.h"

namespace klrms {

namespace {

// Keys under which the options are stored; after a change here, values saved under the old key are
// no longer found.
const QString kOptSchemas = QStringLiteral("SCHEMAS");
const QString kOptUpper = QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS");
const QString kOptIgnoreDT = QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS");

// Both states are written out, so a stored "0" keeps Uppercase Identifiers off even where the
// registration default is on.
QString MSFlag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

TfrmMSQLDBRegPropertiesFrame::TfrmMSQLDBRegPropertiesFrame(QWidget* owner) : TfrmDBRegOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmMSQLDBRegPropertiesFrame"));
    auto* page = new QWidget(pcOptions);
    page->setObjectName(QStringLiteral("tsAuthentication"));
    auto* row = new QHBoxLayout(page);
    auto* login = new QVBoxLayout;
    auto* note = new QLabel(tr("The below username/password combo is only valid for use with \"SQL Server\" authentication."), page);
    note->setObjectName(QStringLiteral("lblAuthenticationNote"));
    note->setWordWrap(true);
    login->addWidget(note);
    auto* form = new QFormLayout;
    edUserName = new QLineEdit(page);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    form->addRow(tr("Username"), edUserName);
    edPassword = new QLineEdit(page);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password"), edPassword);
    login->addLayout(form);
    login->addStretch(1);
    row->addLayout(login, 1);
    pnlSchemas = new QGroupBox(tr("Visible Schemas"), page);
    pnlSchemas->setObjectName(QStringLiteral("pnlSchemas"));
    auto* schemas = new QVBoxLayout(pnlSchemas);
    lbSchemas = new QListWidget(pnlSchemas);
    lbSchemas->setObjectName(QStringLiteral("lbSchemas"));
    schemas->addWidget(lbSchemas);
    row->addWidget(pnlSchemas, 1);
    pcOptions->insertTab(0, page, tr("Authentication"));

    // "General": the character set, upper case, preloading, then the diagram procedures
    QWidget* general = GeneralLayout()->parentWidget();
    chkUpperCase = new QCheckBox(tr("Uppercase Identifiers"), general);
    chkUpperCase->setObjectName(QStringLiteral("chkUpperCase"));
    // Row 1 puts the box straight after the first row, whereas addRow below appends at the end.
    GeneralLayout()->insertRow(1, chkUpperCase);
    chkIgnoreDT = new QCheckBox(tr("Ignore DT_% procedures"), general);
    chkIgnoreDT->setObjectName(QStringLiteral("chkIgnoreDT"));
    GeneralLayout()->addRow(chkIgnoreDT);
    pnlSchemas->hide();
}

// Gives null when no database is attached or it is of another class; GetAttributes and
// SetAttributes then do only the base class's part.
TAvailableDatabase* TfrmMSQLDBRegPropertiesFrame::MSDatabase() const { return dynamic_cast<TAvailableDatabase*>(Database()); }

// The base class runs first because MSDatabase reads the database it keeps. Clearing the list and
// resetting m_panel let the frame be attached again without doubled names or a state left from the
// previous database.
void TfrmMSQLDBRegPropertiesFrame::Attach(TKLR_AvailableDatabaseConnection* database) {
    TfrmDBRegOptionsFrame::Attach(database);
    lbSchemas->clear();
    m_panel = TSchemaPanel::Hidden;
    if (TAvailableDatabase* d = MSDatabase()) ReadSchemas(d);
    pnlSchemas->setVisible(m_panel == TSchemaPanel::Listed);
}

void TfrmMSQLDBRegPropertiesFrame::ReadSchemas(TAvailableDatabase* d) {
    try {
        TMSQLServerRegistration* server = d->MSServer();
        // Returning here leaves m_panel at Hidden and the list empty, so a later SetAttributes
        // stores an empty schema value.
        if (!server || server->GetVersion() < vSQL9) return;
        const QStringList& names = d->GetAvailableSchemas();
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, lbSchemas);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item without a check state shows no check box, even with the checkable flag set.
            item->setCheckState(Qt::Unchecked);
        }
        // Set only when the whole list is in; a failure halfway goes to the handler, which drops
        // the partial list.
        m_panel = TSchemaPanel::Listed;
    } catch (const std::exception& e) {
        // The window opens all the same; the stored schemas stay as they are
        lbSchemas->clear();
        m_panel = TSchemaPanel::Unread;
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

void TfrmMSQLDBRegPropertiesFrame::GetAttributes() {
    TfrmDBRegOptionsFrame::GetAttributes();
    TAvailableDatabase* d = MSDatabase();
    if (!d) return;
    edUserName->setText(d->UserName);
    edPassword->setText(d->Password);
    const KStringList& o = d->RegistrationOptions();
    const QString stored = o.Values(kOptSchemas);
    if (!stored.isEmpty()) {
        QStringList shown;
        // Spaces around names and letter case do not matter: "dbo, SALES" ticks the items dbo and
        // Sales. A stored name that has no item in the list is passed over.
        for (const QString& name : stored.split(QLatin1Char(','))) shown << name.trimmed();
        for (int i = 0; i < lbSchemas->count(); ++i) {
            QListWidgetItem* item = lbSchemas->item(i);
            const bool checked = shown.contains(item->text(), Qt::CaseInsensitive);
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The fallbacks nest: the database's own value, then the default for SQL Server registrations,
    // then 0. Any number other than 0 ticks the box.
    chkUpperCase->setChecked(IntOption(o.Values(kOptUpper), IntOption(KLR_DefaultOptionValue(kMSSQLRegistration), 0)) != 0);
    chkIgnoreDT->setChecked(IntOption(o.Values(kOptIgnoreDT), 0) != 0);
}

void TfrmMSQLDBRegPropertiesFrame::SetAttributes() {
    TfrmDBRegOptionsFrame::SetAttributes();
    TAvailableDatabase* d = MSDatabase();
    if (!d) return;
    // Stored as typed: they are sent only under SQL Server authentication
    d->UserName = edUserName->text();
    d->Password = edPassword->text();
    KStringList& o = d->RegistrationOptions();
    // In the Unread state the list is empty because of an error, not by the user's choice, so it
    // must not replace the stored names.
    if (m_panel != TSchemaPanel::Unread) o.SetValue(kOptSchemas, GetFilterSchemaNames());
    o.SetValue(kOptUpper, MSFlag(chkUpperCase));
    o.SetValue(kOptIgnoreDT, MSFlag(chkIgnoreDT));
}

// With dbo, guest and Sales listed and the first and last ticked, the result is "dbo,Sales", the
// form that GetAttributes splits again.
QString TfrmMSQLDBRegPropertiesFrame::GetFilterSchemaNames() const {
    QStringList checked;
    for (int i = 0; i < lbSchemas->count(); ++i)
        if (lbSchemas->item(i)->checkState() == Qt::Checked) checked << lbSchemas->item(i)->text();
    return checked.join(QLatin1Char(','));
}

TfrmMSQLDBRegProperties::TfrmMSQLDBRegProperties(QWidget* owner, TAvailableDatabase* database) : TfrmDBRegOptionsDialog(owner, 302010) {
    setObjectName(QStringLiteral("frmMSQLDBRegProperties"));
    resize(560, 400);
    // The frame must exist before SetFrame can tie it to the database.
    m_frame = KLR_CreateForm<TfrmMSQLDBRegPropertiesFrame>(pnlBody);
    SetFrame(m_frame, database);
}

bool TfrmMSQLDBRegProperties::ClassExecute(QWidget* owner, TAvailableDatabase* database) {
    return Execute<TfrmMSQLDBRegProperties>(owner, database);
}

}  // namespace klrms
