/*
 * Edits a table's external file and primary key name. ObjectToGUI copies the table into the
 * controls, and the textChanged handlers copy each edit back, held off by m_loading while the page
 * fills the controls itself. AttachObject has to come before ObjectToGUI, which does nothing
 * without a table. SetGUIEnabled decides whether the check box is locked, and eventFilter and
 * ExternalClicked enforce the lock.
 */
#include "fFBEditorTableOptionsFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "uFBTable.h"
#include "uIBFTableOptions.h"

TfrmFBEditorTableOptionsFrame::TfrmFBEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorTableOptionsFrame"));
    cbExternalFile = new QCheckBox(QStringLiteral("External file?"), this);
    cbExternalFile->setObjectName(QStringLiteral("cbExternalFile"));
    cbExternalFile->setEnabled(false);
    // The filter lets the page swallow input to the box while it stays enabled, so a locked box is
    // not greyed out.
    cbExternalFile->installEventFilter(this);
    edExternalFilename = new QLineEdit(this);
    edExternalFilename->setObjectName(QStringLiteral("edExternalFilename"));
    edPKName = new QLineEdit(this);
    edPKName->setObjectName(QStringLiteral("edPKName"));
    edPKName->setMaxLength(31);
    edPKName->setEnabled(false);
    IBFSetFileNameWritable(edExternalFilename, false, QPalette::Button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbExternalFile);
    layout->addWidget(edExternalFilename);
    auto* pkRow = new QFormLayout;
    pkRow->addRow(QStringLiteral("Primary Key name"), edPKName);
    layout->addLayout(pkRow);
    layout->addStretch(1);

    // Qt emits clicked for user clicks but not for setChecked, so filling the page does not run
    // ExternalClicked.
    connect(cbExternalFile, &QCheckBox::clicked, this, &TfrmFBEditorTableOptionsFrame::ExternalClicked);
    connect(edExternalFilename, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_table && !m_loading) m_table->SetExternalFile(text);
    });
    connect(edPKName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_table && !m_loading) m_table->SetPrimaryKeyName(text);
    });
}

void TfrmFBEditorTableOptionsFrame::AttachObject(IKLR_BaseInterface* object) {
    m_table = IBFAttachedTable<TFBTable>(object);
}

void TfrmFBEditorTableOptionsFrame::ObjectToGUI() {
    if (!m_table) return;
    // Without the flag, setText would fire textChanged and write the values just read back into
    // the table.
    const QScopedValueRollback<bool> loadingScope(m_loading, true);
    const QString file = m_table->GetExternalFile();
    cbExternalFile->setChecked(!file.isEmpty());
    edExternalFilename->setText(file);
    IBFSetFileNameWritable(edExternalFilename, !file.isEmpty(), QPalette::Button);
    edPKName->setText(m_table->GetPrimaryKeyName());
}

void TfrmFBEditorTableOptionsFrame::SetGUIEnabled(bool enabled) {
    cbExternalFile->setEnabled(enabled);
    // The lock depends on the table attached at this moment, so it has to be worked out again when
    // another table is attached or a new one stops being new.
    m_externalReadOnly = enabled && m_table && !m_table->IsNew();
    // Without focus, the Tab key cannot reach a locked box.
    cbExternalFile->setFocusPolicy(m_externalReadOnly ? Qt::NoFocus : Qt::StrongFocus);
    edExternalFilename->setEnabled(enabled);
    edPKName->setEnabled(enabled);
}

bool TfrmFBEditorTableOptionsFrame::eventFilter(QObject* watched, QEvent* event) {
    // A read-only check box shows its state but takes no click or key
    if (m_externalReadOnly && watched == cbExternalFile && IBFIsButtonInput(event)) return true;
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmFBEditorTableOptionsFrame::ExternalClicked(bool on) {
    if (m_externalReadOnly) {
        // a click that slipped through leaves the state the table has
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        cbExternalFile->setChecked(m_table && !m_table->GetExternalFile().isEmpty());
        return;
    }
    // Ticking the box only makes the edit writable. The table still has no external file until a
    // name is typed, so an ObjectToGUI before that unticks the box again.
    IBFSetFileNameWritable(edExternalFilename, on, QPalette::Button);
    // emptying the edit clears the table's external file through the edit's change
    if (!on) edExternalFilename->clear();
}
