/*
 * Implements two small editor pages that work alike: AttachObject takes the object, ObjectToGUI
 * shows its value, and a change signal from the edit control writes each user change straight
 * back. In both, m_loading is set while the page fills its own control, so that showing a value
 * does not count as changing it.
 */
#include "fIBEditorExceptionFrame.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "uIBEditorPage.h"
#include "uIBEditorWidgets.h"
#include "uIBFGenerator.h"
#include "uKLR_DBInterfaces.h"

namespace {
constexpr int kMessageLength = 78;
}

TfrmIBEditorExceptionFrame::TfrmIBEditorExceptionFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorExceptionFrame"));
    auto* layout = new QVBoxLayout(this);
    lblMessage = new QLabel(QStringLiteral("Message"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    memMessage = new TIBLimitedMemo(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->SetMaxLength(kMessageLength);
    memMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memMessage->setEnabled(false);
    lblMessage->setBuddy(memMessage);
    layout->addWidget(lblMessage);
    layout->addWidget(memMessage, 1);
    connect(memMessage, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for text set by code, so m_loading is what tells typing from
        // loading.
        if (m_exception && !m_loading) m_exception->SetMessage(memMessage->toPlainText());
    });
}

// Enables the memo only while an exception is attached, and empties it otherwise so that no old
// message stays visible.
void TfrmIBEditorExceptionFrame::AttachObject(IKLR_BaseInterface* object) {
    m_exception = IBAttachAs<IKLR_Exception>(object, "IKLR_Exception");
    memMessage->setEnabled(m_exception != nullptr);
    if (!m_exception) {
        QScopedValueRollback<bool> loading(m_loading, true);
        memMessage->clear();
    }
}

void TfrmIBEditorExceptionFrame::ObjectToGUI() {
    // The flag is restored on leaving the method, even by an exception. With nothing attached, the
    // memo is shown empty.
    QScopedValueRollback<bool> loading(m_loading, true);
    memMessage->setPlainText(m_exception ? m_exception->GetMessage() : QString());
}

void TfrmIBEditorExceptionFrame::DisableGUI() { memMessage->setEnabled(false); }
// Enabling the page does not open the memo while there is no exception to receive the text.
void TfrmIBEditorExceptionFrame::EnableGUI() { memMessage->setEnabled(m_exception != nullptr); }

TfrmIBEditorGeneratorFrame::TfrmIBEditorGeneratorFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorGeneratorFrame"));
    auto* layout = new QVBoxLayout(this);
    lblValue = new QLabel(QStringLiteral("Current value"), this);
    lblValue->setObjectName(QStringLiteral("lblValue"));
    seValue = new TIBInt64Edit(this);
    seValue->setObjectName(QStringLiteral("seValue"));
    seValue->setMaximumWidth(240);
    lblValue->setBuddy(seValue);
    layout->addWidget(lblValue);
    layout->addWidget(seValue);
    layout->addStretch(1);
    connect(seValue, &TIBInt64Edit::ValueChanged, this, [this](int64_t value) {
        if (m_generator && !m_loading) m_generator->SetCurrentValue(value);
    });
}

// The lower limit is one above the marker, so the marker itself cannot be entered as a value.
void TfrmIBEditorGeneratorFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    // Any 64-bit value but the marker of a value not read yet
    seValue->SetRange(kIBFGeneratorUnread + 1, std::numeric_limits<int64_t>::max());
}

// Attaching only switches the edit on or off; the number shown changes in ObjectToGUI.
void TfrmIBEditorGeneratorFrame::AttachObject(IKLR_BaseInterface* object) {
    m_generator = IBAttachAs<IKLR_Sequence>(object, "IKLR_Sequence");
    seValue->setEnabled(m_generator != nullptr);
}

void TfrmIBEditorGeneratorFrame::ObjectToGUI() {
    QScopedValueRollback<bool> loading(m_loading, true);
    // Without a generator the edit shows 0, which is written nowhere.
    seValue->SetValue(m_generator ? m_generator->GetCurrentValue() : 0);
}

void TfrmIBEditorGeneratorFrame::DisableGUI() { seValue->setEnabled(false); }
void TfrmIBEditorGeneratorFrame::EnableGUI() { seValue->setEnabled(true); }
