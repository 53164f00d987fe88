// The navigator's description panel and the recording of its session's statements.
#include <QtGui/QAction>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>

#include "KPrompter.h"
#include "fDatabaseNavigator.h"
#include "uGeneralGUI.h"
#include "fEditSQL.h"
#include "uShellServices.h"
#include "fMessage.h"
#include "tvSettings.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Exceptions.h"
#include "uNavTreeView.h"
#include "uRecorder.h"

namespace {

bool DescriptionSettingOn(const char* name, bool fallback) {
    QString v = fallback ? QStringLiteral("1") : QStringLiteral("0");
    if (ShellServices().Settings) {
        try {
            v = ShellServices().Settings->GetSettingByName(QLatin1String(name)).GetAsString().trimmed();
        } catch (...) {
        }
    }
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int Confirm(const QString& text, const char* identifier, QWidget* parent) {
    return DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QLatin1String(identifier), mrYes, parent);
}

}  // namespace

// ---- the description panel ------------------------------------------------------------------

bool TfrmDatabaseNavigator::DescriptionsAvailable() {
    try {
        IKLR_SchemaOptions* options = GetSchemaOptions();
        return options && options->SupportsGeneralFeature(feObjectDescriptions);
    } catch (...) {
        return false;
    }
}

void TfrmDatabaseNavigator::SetDescriptionPanel(bool hide) {
    aShowDescription->setChecked(!hide);
    const bool visible = aShowDescription->isChecked();
    pnlDescription->setVisible(visible);
    const bool available = DescriptionsAvailable();
    aSaveDescription->setEnabled(available);
    memDescription->setEnabled(available);
    if (!visible) return;
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    auto* d = available && node ? Supports<IKLR_Describable>(node->Data.SchemaObject) : nullptr;
    if (d) {
        m_shownDescription = d->GetDescription();
        memDescription->setPlainText(m_shownDescription);
        memDescription->setEnabled(true);
        aSaveDescription->setEnabled(true);
    }
}

bool TfrmDatabaseNavigator::DescriptionTypedInPane() const {
    return memDescription->toPlainText().trimmed() != m_shownDescription.trimmed();
}

void TfrmDatabaseNavigator::ShowObjectDescription(IKLR_Describable* object) {
    if (!object) return;
    if (DescriptionSettingOn("NavAutoShowDescription", true)) SetDescriptionPanel(false);
    m_shownDescription = object->GetDescription();
    memDescription->setPlainText(m_shownDescription);
    memDescription->setEnabled(true);
    aSaveDescription->setEnabled(true);
}

void TfrmDatabaseNavigator::aShowDescriptionExecute() {
    // The action toggled itself before it ran
    SetDescriptionPanel(!aShowDescription->isChecked());
    if (pnlDescription->isVisible())
        if (TNavTreeNode* n = tvstDatabase->FocusedNode()) tvstDatabase->scrollTo(m_treeModel->IndexOf(n), QAbstractItemView::EnsureVisible);
}

void TfrmDatabaseNavigator::aShowDescriptionMenuExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    IKLR_BaseInterface* object = node ? node->Data.SchemaObject : nullptr;
    auto* d = DescriptionsAvailable() ? Supports<IKLR_Describable>(object) : nullptr;
    if (!d) {
        Prompter().ShowMessage(Text("text.nav.object.description_not_supported", QStringLiteral("This object does not support descriptions.")), this);
        return;
    }
    const QString text = d->GetDescription();
    if (text.isEmpty()) {
        Prompter().ShowMessage(Text("text.nav.object.no_description_available", QStringLiteral("No description available.")), this);
        return;
    }
    Prompter().ShowMessage(Text("text.nav.object.description_for_object", QStringLiteral("Description:")) + QStringLiteral("\n\r") + text, this);
}

bool TfrmDatabaseNavigator::aSaveDescriptionExecute() {
    TNavTreeNode* node = tvstDatabase->FocusedNode();
    if (!node) return false;
    SetActiveSchemaFromNode(node);
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    auto* d = DescriptionsAvailable() ? Supports<IKLR_Describable>(object) : nullptr;
    if (!d) return false;
    const QString previous = d->GetDescription();
    const QString typed = memDescription->toPlainText();
    QString failure;
    {
        TScreenWaitScope cursor;
        d->SetDescription(typed);
        try {
            // Runs in the navigator's transaction, committed; rolled back on an error
            SaveDescription(d, GetActiveSchema(), m_transaction.get());
            object->Loaded();
        } catch (const std::exception& e) {
            // The object keeps what the server has; the memo keeps what was typed
            d->SetDescription(previous);
            failure = QString::fromUtf8(e.what());
        }
    }
    if (!failure.isNull()) {
        TfrmMessage::Execute(failure, mlError);
        return false;
    }
    m_shownDescription = typed;
    // The change comes back through the list listener
    try {
        if (auto* column = Supports<IKLR_Column>(object)) {
            if (IKLR_Relation* relation = column->GetRelation())
                if (IKLR_Schema* schema = relation->GetSchema()) schema->ModifySchemaObject(relation);
        } else if (auto* so = Supports<IKLR_SchemaObject>(object)) {
            if (IKLR_Schema* schema = so->GetSchema()) schema->ModifySchemaObject(so);
        }
    } catch (const std::exception& e) {
        TfrmMessage::Execute(e);
    }
    return true;
}

// ---- recording ------------------------------------------------------------------------------

void TfrmDatabaseNavigator::UpdateRecordingState() {
    const bool recording = RecorderManager()->IsRecording(m_connection.get());
    if (aRecordStatements) aRecordStatements->setChecked(recording);
    if (aRecordSessionStatements) aRecordSessionStatements->setChecked(recording);
}

void TfrmDatabaseNavigator::aRecordStatementsExecute() {
    TKLR_Connection* c = m_connection.get();
    try {
        if (RecorderManager()->IsRecording(c)) {
            if (Confirm(Text("text.nav.recorder.confirm_stop", QStringLiteral("Stop recording the statements of this session?")), "navigator.recordstop", this) == mrYes) {
                RecorderManager()->StopRecording(c);
                if (Confirm(Text("text.nav.recorder.confirm_view", QStringLiteral("Show the recorded statements?")), "navigator.recordview", this) == mrYes)
                    miShowStatementsClick();
            }
        } else if (Confirm(Text("text.nav.recorder.confirm_start", QStringLiteral("Start recording the statements of this session?")), "navigator.recordstart", this) == mrYes) {
            RecorderManager()->StartRecording(c, rtRegular, QString());
        }
    } catch (const std::exception& e) {
        UpdateRecordingState();
        TfrmMessage::Execute(e);
        return;
    }
    UpdateRecordingState();
}

void TfrmDatabaseNavigator::miRecordToFileClick() {
    TKLR_Connection* c = m_connection.get();
    try {
        if (RecorderManager()->IsRecording(c)) {
            if (Confirm(Text("text.nav.recorder.confirm_stop", QStringLiteral("Stop recording the statements of this session?")), "navigator.recordstop", this) == mrYes) {
                RecorderManager()->StopRecording(c);
                if (Confirm(Text("text.nav.recorder.confirm_view", QStringLiteral("Show the recorded statements?")), "navigator.recordview", this) == mrYes)
                    miShowStatementsClick();
            }
        } else {
            const QString file = Prompter().GetSaveFileName(QStringLiteral("Record Session Statements to File"), QString(),
                                                            QStringLiteral("SQL or DDL Files (*.sql *.ddl);;All Files (*.*)"),
                                                            QStringLiteral("sql"), this);
            if (!file.isEmpty()) RecorderManager()->StartRecording(c, rtToFile, file);
        }
    } catch (const std::exception& e) {
        UpdateRecordingState();
        TfrmMessage::Execute(e);
        return;
    }
    UpdateRecordingState();
}

void TfrmDatabaseNavigator::miShowStatementsClick() {
    const KStringList statements = RecorderManager()->StatementList(m_connection.get());
    if (statements.Count() == 0) {
        Prompter().ShowMessage(Text("text.nav.recorder.no_statements_recorded", QStringLiteral("No statements were recorded.")), this);
        return;
    }
    TfrmEditSQL* editor = GetSQLEditor();
    if (!editor) return;
    for (int i = 0; i < statements.Count(); ++i) editor->AddScriptLine(statements[i]);
}

void TfrmDatabaseNavigator::miClearRecordedStatementsClick() {
    if (Confirm(Text("text.nav.recorder.confirm_clear_statements", QStringLiteral("Clear the recorded statements?")), "navigator.clearrecord", this) == mrYes)
        RecorderManager()->ClearRecorder(m_connection.get());
}

void TfrmDatabaseNavigator::miRecordingOptionsClick() {
    if (TreeSlots().Preferences) TreeSlots().Preferences(this, 11);
}
