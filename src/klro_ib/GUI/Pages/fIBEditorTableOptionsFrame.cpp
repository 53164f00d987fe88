/*
 * Ties three radio buttons, a commit drop-down and two edits to one attached table. AttachObject
 * sets the table, ObjectToGUI fills the controls from it, and SetGUIEnabled decides what can be
 * used; it reads the button that ObjectToGUI checked, so it belongs after the load. Input runs the
 * other way: click handlers write the kind, change handlers the file name, commit behaviour and
 * key name. m_loading keeps a load from being written back, and m_kindReadOnly holds the kind of a
 * table that is not new.
 */
#include "fIBEditorTableOptionsFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "uIBSDatabase.h"
#include "uIBFTableOptions.h"
#include "uIBSTable.h"
#include "uKLR_DBExceptions.h"

namespace {
// InterBase feature 8: temporary tables (on-disk structure 11.2)
constexpr int kFeatureTemporaryTables = 8;
}  // namespace

TfrmIBEditorTableOptionsFrame::TfrmIBEditorTableOptionsFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorTableOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    cbTableNormal = new QRadioButton(QStringLiteral("Normal Table"), this);
    cbTableNormal->setObjectName(QStringLiteral("cbTableNormal"));
    cbExternalFile = new QRadioButton(QStringLiteral("External File Table"), this);
    cbExternalFile->setObjectName(QStringLiteral("cbExternalFile"));
    edExternalFilename = new QLineEdit(this);
    edExternalFilename->setObjectName(QStringLiteral("edExternalFilename"));
    cbTemporaryTable = new QRadioButton(QStringLiteral("Temporary Table"), this);
    cbTemporaryTable->setObjectName(QStringLiteral("cbTemporaryTable"));
    cbTempTableOnCommitBehaviour = new QComboBox(this);
    cbTempTableOnCommitBehaviour->setObjectName(QStringLiteral("cbTempTableOnCommitBehaviour"));
    cbTempTableOnCommitBehaviour->addItems({QStringLiteral("[default]"), QStringLiteral("DELETE ROWS"),
                                            QStringLiteral("PRESERVE ROWS")});
    edPKName = new QLineEdit(this);
    edPKName->setObjectName(QStringLiteral("edPKName"));
    edPKName->setMaxLength(31);
    // The group makes the buttons exclusive. On a click the button left behind sends
    // toggled(false) before the new one sends clicked, so the toggled handlers below have tidied
    // up by the time a click handler runs.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {cbTableNormal, cbExternalFile, cbTemporaryTable}) {
        group->addButton(b);
        b->installEventFilter(this);
    }

    layout->addWidget(cbTableNormal);
    layout->addWidget(cbExternalFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addSpacing(20);
    fileRow->addWidget(edExternalFilename);
    layout->addLayout(fileRow);
    layout->addWidget(cbTemporaryTable);
    auto* commitRow = new QFormLayout;
    commitRow->setContentsMargins(20, 0, 0, 0);
    commitRow->addRow(QStringLiteral("On Commit"), cbTempTableOnCommitBehaviour);
    layout->addLayout(commitRow);
    auto* pkRow = new QFormLayout;
    pkRow->addRow(QStringLiteral("Primary Key name"), edPKName);
    layout->addSpacing(8);
    layout->addLayout(pkRow);
    layout->addStretch(1);
    SetFileNameWritable(false);
    cbTempTableOnCommitBehaviour->setEnabled(false);

    // clicked does not follow from setChecked, so ObjectToGUI and ShowKind can check a button
    // without running these handlers and changing the table's kind.
    connect(cbExternalFile, &QRadioButton::clicked, this, &TfrmIBEditorTableOptionsFrame::ExternalClicked);
    connect(cbTemporaryTable, &QRadioButton::clicked, this, &TfrmIBEditorTableOptionsFrame::TemporaryClicked);
    connect(cbTableNormal, &QRadioButton::clicked, this, &TfrmIBEditorTableOptionsFrame::NormalClicked);
    // "Temporary Table" left by a click on another kind greys the commit drop-down
    connect(cbTemporaryTable, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) cbTempTableOnCommitBehaviour->setEnabled(false);
    });
    // The clear reaches the textChanged handler below, so the table loses its file name along with
    // the edit. During a load this is skipped, as ObjectToGUI fills or clears the edit itself.
    connect(cbExternalFile, &QRadioButton::toggled, this, [this](bool on) {
        if (!on && !m_loading && m_table) {
            edExternalFilename->clear();
            SetFileNameWritable(false);
        }
    });
    connect(edExternalFilename, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_table && !m_loading) m_table->SetExternalFile(text);
    });
    // The index is cast straight to the enum, so the order of the items must follow its values:
    // "DELETE ROWS", at index 1, writes value 1. Index -1 is the empty drop-down and stands for no
    // behaviour.
    connect(cbTempTableOnCommitBehaviour, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_table && !m_loading && index >= 0) m_table->SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour(index));
    });
    connect(edPKName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_table && !m_loading) m_table->SetPrimaryKeyName(text);
    });
}

void TfrmIBEditorTableOptionsFrame::AttachObject(IKLR_BaseInterface* object) {
    m_table = IBFAttachedTable<TIBSTable>(object);
}

// Does nothing without a table. The flag is restored on every way out, also when a getter throws.
void TfrmIBEditorTableOptionsFrame::ObjectToGUI() {
    if (!m_table) return;
    const QScopedValueRollback<bool> loadingScope(m_loading, true);
    const QString file = m_table->GetExternalFile();
    const TKLR_TableType type = m_table->GetTableType();
    {
        // Emptied first, since only the temporary branch selects an entry again; otherwise the
        // behaviour of the table shown before would stay visible.
        QSignalBlocker b(cbTempTableOnCommitBehaviour);
        cbTempTableOnCommitBehaviour->setCurrentIndex(-1);
    }
    // A file name outranks the table type: a table with a file shows as external even if its type
    // is tabGlobalTemporary. ShowKind decides in the same order, and the two must agree.
    if (!file.isEmpty()) {
        cbExternalFile->setChecked(true);
        edExternalFilename->setText(file);
    } else if (type == tabGlobalTemporary) {
        cbTemporaryTable->setChecked(true);
        cbTempTableOnCommitBehaviour->setCurrentIndex(int(m_table->GetTempOnCommitBehaviour()));
        edExternalFilename->clear();
    } else {
        cbTableNormal->setChecked(true);
        edExternalFilename->clear();
    }
    edPKName->setText(m_table->GetPrimaryKeyName());
}

void TfrmIBEditorTableOptionsFrame::SetGUIEnabled(bool enabled) {
    // Without a schema the pointer stays null and "Temporary Table" is disabled, because its
    // support cannot be asked for.
    TIBSDatabase* schema = GetSchema() ? AsIBSchema(GetSchema()) : nullptr;
    cbExternalFile->setEnabled(enabled);
    edExternalFilename->setEnabled(enabled);
    cbTableNormal->setEnabled(enabled);
    cbTemporaryTable->setEnabled(enabled && schema && schema->SupportsFeature(kFeatureTemporaryTables));
    // Read-only applies only to an enabled page over a table that is not new; on a disabled page
    // the buttons are off anyway.
    SetKindReadOnly(enabled && m_table && !m_table->IsNew());
    // The commit behaviour can be chosen only for a new table whose "Temporary Table" button is
    // checked at this moment.
    cbTempTableOnCommitBehaviour->setEnabled(enabled && cbTemporaryTable->isChecked() && m_table && m_table->IsNew());
    edPKName->setEnabled(enabled);
}

// Without focus the buttons cannot be reached by Tab; eventFilter swallows the button input that
// still arrives.
void TfrmIBEditorTableOptionsFrame::SetKindReadOnly(bool readOnly) {
    m_kindReadOnly = readOnly;
    for (QRadioButton* b : {cbTableNormal, cbExternalFile, cbTemporaryTable})
        b->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool TfrmIBEditorTableOptionsFrame::eventFilter(QObject* watched, QEvent* event) {
    // Read-only radio buttons show their state but take no click or key
    if (m_kindReadOnly && (watched == cbTableNormal || watched == cbExternalFile || watched == cbTemporaryTable) &&
        IBFIsButtonInput(event))
        return true;
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmIBEditorTableOptionsFrame::ShowKind() {
    // A click on a read-only button leaves the kind that the table has
    QRadioButton* shown = !m_table->GetExternalFile().isEmpty()           ? cbExternalFile
                          : m_table->GetTableType() == tabGlobalTemporary ? cbTemporaryTable
                                                                          : cbTableNormal;
    // Checking the right button unchecks the clicked one, whose toggled handler would otherwise
    // clear the file name if it were cbExternalFile. Callers have already made sure that m_table
    // is set.
    const QScopedValueRollback<bool> loadingScope(m_loading, true);
    shown->setChecked(true);
}

void TfrmIBEditorTableOptionsFrame::SetFileNameWritable(bool writable) {
    IBFSetFileNameWritable(edExternalFilename, writable, QPalette::Window);
}

void TfrmIBEditorTableOptionsFrame::ExternalClicked() {
    if (!m_table) return;
    if (m_kindReadOnly) return ShowKind();
    if (cbExternalFile->isChecked()) {
        SetFileNameWritable(true);
        // Takes what the edit holds now; later typing reaches the table through textChanged. An
        // external table has no type of its own here: it is tabNormal plus a file name.
        m_table->SetExternalFile(edExternalFilename->text());
        m_table->SetTableType(tabNormal);
        cbTempTableOnCommitBehaviour->setEnabled(false);
    } else {
        edExternalFilename->clear();
        SetFileNameWritable(false);
    }
}

void TfrmIBEditorTableOptionsFrame::TemporaryClicked() {
    if (!m_table) return;
    if (m_kindReadOnly) return ShowKind();
    if (cbTemporaryTable->isChecked()) {
        cbTempTableOnCommitBehaviour->setEnabled(true);
        m_table->SetTableType(tabGlobalTemporary);
        // Needed for the new kind to show: with a file name left, say "a.dat", the next
        // ObjectToGUI would check "External File Table" despite the temporary type.
        m_table->SetExternalFile(QString());
    } else {
        cbTempTableOnCommitBehaviour->setEnabled(false);
    }
}

void TfrmIBEditorTableOptionsFrame::NormalClicked() {
    if (!m_table) return;
    if (m_kindReadOnly) return ShowKind();
    if (!cbTableNormal->isChecked()) return;
    m_table->SetTableType(tabNormal);
    m_table->SetExternalFile(QString());
    cbTempTableOnCommitBehaviour->setEnabled(false);
    // The table's file name was emptied above, so the signal is blocked to keep the clear from
    // writing it again.
    QSignalBlocker b(edExternalFilename);
    edExternalFilename->clear();
    SetFileNameWritable(false);
}
