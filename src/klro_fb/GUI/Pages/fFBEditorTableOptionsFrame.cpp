#include "fFBEditorTableOptionsFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "uFBTable.h"
#include "uKLR_DBExceptions.h"

TfrmFBEditorTableOptionsFrame::TfrmFBEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorTableOptionsFrame"));
    cbExternalFile = new QCheckBox(QStringLiteral("External file?"), this);
    cbExternalFile->setObjectName(QStringLiteral("cbExternalFile"));
    cbExternalFile->setEnabled(false);
    cbExternalFile->installEventFilter(this);
    edExternalFilename = new QLineEdit(this);
    edExternalFilename->setObjectName(QStringLiteral("edExternalFilename"));
    edPKName = new QLineEdit(this);
    edPKName->setObjectName(QStringLiteral("edPKName"));
    edPKName->setMaxLength(31);
    edPKName->setEnabled(false);
    SetFileNameWritable(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbExternalFile);
    layout->addWidget(edExternalFilename);
    auto* pkRow = new QFormLayout;
    pkRow->addRow(QStringLiteral("Primary Key name"), edPKName);
    layout->addLayout(pkRow);
    layout->addStretch(1);

    connect(cbExternalFile, &QCheckBox::clicked, this, &TfrmFBEditorTableOptionsFrame::ExternalClicked);
    connect(edExternalFilename, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_table && !m_loading) m_table->SetExternalFile(text);
    });
    connect(edPKName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_table && !m_loading) m_table->SetPrimaryKeyName(text);
    });
}

void TfrmFBEditorTableOptionsFrame::AttachObject(IKLR_BaseInterface* object) {
    TFBTable* table = nullptr;
    if (object) {
        table = dynamic_cast<TFBTable*>(object->GetImplementor());
        if (!table) throw EIntfCastError(QStringLiteral("Interface not supported"));
    }
    m_table = table;
}

void TfrmFBEditorTableOptionsFrame::ObjectToGUI() {
    if (!m_table) return;
    const QScopedValueRollback<bool> loadingScope(m_loading, true);
    const QString file = m_table->GetExternalFile();
    cbExternalFile->setChecked(!file.isEmpty());
    edExternalFilename->setText(file);
    SetFileNameWritable(!file.isEmpty());
    edPKName->setText(m_table->GetPrimaryKeyName());
}

void TfrmFBEditorTableOptionsFrame::SetGUIEnabled(bool enabled) {
    cbExternalFile->setEnabled(enabled);
    m_externalReadOnly = enabled && m_table && !m_table->IsNew();
    cbExternalFile->setFocusPolicy(m_externalReadOnly ? Qt::NoFocus : Qt::StrongFocus);
    edExternalFilename->setEnabled(enabled);
    edPKName->setEnabled(enabled);
}

bool TfrmFBEditorTableOptionsFrame::eventFilter(QObject* watched, QEvent* event) {
    // A read-only check box shows its state but takes no click or key
    if (m_externalReadOnly && watched == cbExternalFile) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmFBEditorTableOptionsFrame::SetFileNameWritable(bool writable) {
    edExternalFilename->setReadOnly(!writable);
    QPalette p = edExternalFilename->palette();
    p.setColor(QPalette::Base, writable ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    edExternalFilename->setPalette(p);
}

void TfrmFBEditorTableOptionsFrame::ExternalClicked(bool on) {
    if (m_externalReadOnly) {
        // a click that slipped through leaves the state the table has
        const QScopedValueRollback<bool> loadingScope(m_loading, true);
        cbExternalFile->setChecked(m_table && !m_table->GetExternalFile().isEmpty());
        return;
    }
    SetFileNameWritable(on);
    // emptying the edit clears the table's external file through the edit's change
    if (!on) edExternalFilename->clear();
}
