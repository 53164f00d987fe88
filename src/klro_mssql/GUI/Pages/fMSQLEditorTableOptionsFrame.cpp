/*
 * Builds the options page as a column of label-and-control rows and keeps it in step with one
 * attached table. AfterCreate fills the drop-down lists from the schema, AttachObject stores the
 * table, ObjectToGUI copies its values into the controls, and the change handlers carry edits
 * back. Qt sends the same change signals for edits made by code as for those made by the user, so
 * the loading code raises m_loading and the handlers return while it is set. New code that changes
 * a control from the table's data must raise the flag as well.
 */
#include "fMSQLEditorTableOptionsFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "uEditorPageAttach.h"
#include "uEditorPageParts.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"

namespace {

// A panel of the page: a label and its control in a row
QWidget* OptionRow(QWidget* page, QVBoxLayout* layout, const char* name, const char* caption, QWidget* control) {
    auto* panel = new QWidget(page);
    panel->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    auto* label = new QLabel(QLatin1String(caption), panel);
    label->setMinimumWidth(80);
    label->setBuddy(control);
    // The controls are created without a parent. From here the panel owns them, so hiding or
    // deleting the panel takes the control along with its label.
    control->setParent(panel);
    control->setMinimumWidth(200);
    row->addWidget(label);
    row->addWidget(control);
    row->addStretch(1);
    layout->addWidget(panel);
    return panel;
}

QComboBox* DropDownList(const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->setMaxVisibleItems(16);
    return box;
}

// A null list leaves the box empty. Qt selects the first entry added to an empty box, so the index
// is put back to -1, the "nothing chosen" state that the change handlers test for.
void FillNames(QComboBox* box, TKLR_InterfaceList* list) {
    box->clear();
    for (int i = 0; list && i < list->Count(); ++i) box->addItem(list->Get(i)->GetName());
    box->setCurrentIndex(-1);
}

}  // namespace

TfrmMSQLEditorTableOptionsFrame::TfrmMSQLEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMSQLEditorTableOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edPKName = new QLineEdit;
    edPKName->setObjectName(QStringLiteral("edPKName"));
    Panel1 = OptionRow(this, layout, "Panel1", "Primary Key", edPKName);
    cbOwner = DropDownList("cbOwner");
    pnlOwnerBox = OptionRow(this, layout, "pnlOwnerBox", "Owner", cbOwner);
    cbSegment = DropDownList("cbSegment");
    pnlMS6Storage = OptionRow(this, layout, "pnlMS6Storage", "Segment", cbSegment);
    // The segments of 6.5 are not offered: the panel is never shown
    pnlMS6Storage->setVisible(false);
    cbFilegroup = DropDownList("cbFilegroup");
    pnlMS7Storage = OptionRow(this, layout, "pnlMS7Storage", "Filegroup", cbFilegroup);
    layout->addStretch(1);

    connect(cbOwner, &QComboBox::currentTextChanged, this, &TfrmMSQLEditorTableOptionsFrame::OwnerChanged);
    connect(cbFilegroup, &QComboBox::currentTextChanged, this, &TfrmMSQLEditorTableOptionsFrame::FilegroupChanged);
    connect(cbSegment, &QComboBox::currentTextChanged, this, &TfrmMSQLEditorTableOptionsFrame::FilegroupChanged);
    connect(edPKName, &QLineEdit::textChanged, this, &TfrmMSQLEditorTableOptionsFrame::PKNameChanged);
}

// Without a schema or its options the answer is false, which keeps the owner row in use.
bool TfrmMSQLEditorTableOptionsFrame::MultipleSchemas() const {
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feMultipleSchemas);
}

void TfrmMSQLEditorTableOptionsFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    // The flag returns to its former value when the scope ends, on an early return or an exception
    // too. Clearing and filling the lists below would otherwise reach the handlers.
    const QScopedValueRollback<bool> loading(m_loading, true);
    auto* ms = GetSchema() ? Supports<IKLR_MSSchema>(GetSchema()) : nullptr;
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    if (MultipleSchemas()) pnlOwnerBox->setVisible(false);
    else if (ms) FillNames(cbOwner, ms->GetPossibleOwners());
    // The filegroup row depends on the server's feature set alone; the list is filled only if the
    // schema also offers the SQL Server interface.
    const bool filegroups = options && options->SupportsFeature(klrms::msfSQL7Features);
    pnlMS7Storage->setVisible(filegroups);
    if (filegroups && ms) FillNames(cbFilegroup, ms->GetFilegroups());
}

// False without a table as well, so the key name cannot be edited before something is attached.
bool TfrmMSQLEditorTableOptionsFrame::KeyNameFree() const {
    auto* table = m_table ? Supports<IKLR_Table>(m_table) : nullptr;
    return table && table->GetPrimaryKey() == nullptr;
}

void TfrmMSQLEditorTableOptionsFrame::AttachObject(IKLR_BaseInterface* object) {
    // The result is stored even when it is null, which is why the other methods test m_table
    // before they use it.
    m_table = KLR_AttachAs<IKLR_MSTable>(object, "SQL Server table");
    if (!m_table) return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    ShowOwner();
    edPKName->setEnabled(KeyNameFree());
}

// Expects a table to be attached and m_loading to be raised; both callers see to that before the
// call.
void TfrmMSQLEditorTableOptionsFrame::ShowOwner() {
    auto* table = Supports<IKLR_Table>(m_table);
    // For a new table without an owner the stored name stays empty while "dbo" is displayed,
    // because m_loading blocks the write. If the list has no "dbo", findText returns -1 and
    // nothing is selected.
    const QString owner = table->GetOwnerName();
    // A new table without an owner goes to "dbo"; the selection only shows it
    if (owner.isEmpty() && table->IsNew() && !MultipleSchemas()) cbOwner->setCurrentIndex(cbOwner->findText(QStringLiteral("dbo")));
    else KLR_ShowListEntry(cbOwner, owner);
}

void TfrmMSQLEditorTableOptionsFrame::ObjectToGUI() {
    if (!m_table) return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    auto* table = Supports<IKLR_Table>(m_table);
    // setText emits textChanged, so without the flag raised above the name just read would be
    // written back into the table.
    edPKName->setText(table->GetPrimaryKeyName());
    edPKName->setEnabled(KeyNameFree());
    ShowOwner();
    cbOwner->setEnabled(table->IsNew());
    KLR_ShowListEntry(cbFilegroup, m_table->GetFilegroup());
    cbFilegroup->setEnabled(table->IsNew());
}

// Enabling is only a request for the key name: with a key object present, SetGUIEnabled(true)
// still leaves the field disabled.
void TfrmMSQLEditorTableOptionsFrame::SetGUIEnabled(bool enabled) { edPKName->setEnabled(enabled && KeyNameFree()); }

void TfrmMSQLEditorTableOptionsFrame::OwnerChanged() {
    // An index below 0 means that no entry is selected, as after clear(). Without this test the
    // empty text of that state would replace the table's owner.
    if (m_loading || !m_table || cbOwner->currentIndex() < 0) return;
    Supports<IKLR_Table>(m_table)->SetOwnerName(cbOwner->currentText());
}

void TfrmMSQLEditorTableOptionsFrame::FilegroupChanged() {
    if (m_loading || !m_table || cbFilegroup->currentIndex() < 0) return;
    m_table->SetFilegroup(cbFilegroup->currentText());
}

// Runs on each edit of the text, so the table follows the typing. An emptied field is passed on as
// an empty name.
void TfrmMSQLEditorTableOptionsFrame::PKNameChanged() {
    if (m_loading || !m_table) return;
    Supports<IKLR_Table>(m_table)->SetPrimaryKeyName(edPKName->text());
}
