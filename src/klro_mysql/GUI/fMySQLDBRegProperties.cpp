/*
 * Adds a default table type to the database registration options and shows them in a modal dialog.
 * The frame moves the option between its combo box and the database's registration options, and
 * the dialog attaches the database, loads the frame and writes it back only on OK.
 */
#include "fMySQLDBRegProperties.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uMySQLServerRegistration.h"

namespace {

const QString kTableType = QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE");

}  // namespace

// The option is stored as a position in this list, so reordering or inserting items changes the
// meaning of saved values. New types belong at the end.
const QStringList& TfrmMySQLDBRegPropertiesFrame::TableTypes() {
    static const QStringList items = {QStringLiteral("Berkeley DB"), QStringLiteral("InnoDB"), QStringLiteral("MyISAM"),
                                      QStringLiteral("Merge"),       QStringLiteral("Heap"),   QStringLiteral("ISAM")};
    return items;
}

TfrmMySQLDBRegPropertiesFrame::TfrmMySQLDBRegPropertiesFrame(QWidget* owner) : TfrmDBRegOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmMySQLDBRegPropertiesFrame"));
    cbMyTabletype = new QComboBox(GeneralLayout()->parentWidget());
    cbMyTabletype->setObjectName(QStringLiteral("cbMyTabletype"));
    cbMyTabletype->addItems(TableTypes());
    // Row 0 puts the table type above the rows already in the general layout.
    GeneralLayout()->insertRow(0, tr("Default table type:"), cbMyTabletype);
}

void TfrmMySQLDBRegPropertiesFrame::GetAttributes() {
    TfrmDBRegOptionsFrame::GetAttributes();
    if (!Database()) return;
    // A missing option falls back to 2, which is MyISAM. A stored 7 lies outside 0 to 5 and leaves
    // the box with no selection.
    const int index = IntOption(Database()->RegistrationOptions().Values(kTableType), 2);
    cbMyTabletype->setCurrentIndex(index >= 0 && index < cbMyTabletype->count() ? index : -1);
}

void TfrmMySQLDBRegPropertiesFrame::SetAttributes() {
    TfrmDBRegOptionsFrame::SetAttributes();
    if (!Database()) return;
    // With nothing selected this stores "-1", which loads as no selection again.
    Database()->RegistrationOptions().SetValue(kTableType, QString::number(cbMyTabletype->currentIndex()));
}

TfrmMySQLDBRegProperties::TfrmMySQLDBRegProperties(QWidget* owner, TAvailableDatabase* database) : TfrmIBSPropertySheet(owner) {
    setObjectName(QStringLiteral("frmMySQLDBRegProperties"));
    setWindowTitle(tr("Database Development Options"));
    lblTitle->setText(tr("Database Development Options"));
    lblSubTitle->setText(tr("Development options to use with Keldara"));
    setProperty("HelpContext", 402010);
    resize(460, 380);
    auto* body = new QVBoxLayout(pnlBody);
    m_frame = KLR_CreateForm<TfrmMySQLDBRegPropertiesFrame>(pnlBody);
    body->addWidget(m_frame);
    // Attach has to come first: without a database, GetAttributes returns before it sets the table
    // type.
    m_frame->Attach(database);
    m_frame->GetAttributes();
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(0); });
}

void TfrmMySQLDBRegProperties::done(int result) {
    // The options dialog saves what is shown; the log-file check belongs to the wizard's Finish
    if (result == mrOk) m_frame->SetAttributes();
    TfrmIBSPropertySheet::done(result);
}

// True is returned for the same result on which done stores the options.
bool TfrmMySQLDBRegProperties::ClassExecute(QWidget* owner, TAvailableDatabase* database) {
    KModalDialog<TfrmMySQLDBRegProperties> dialog(KLR_CreateForm<TfrmMySQLDBRegProperties>(owner, database));
    return Prompter().ExecDialog(*dialog) == mrOk;
}
