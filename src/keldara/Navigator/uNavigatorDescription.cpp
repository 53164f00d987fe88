/*
 * Shows, edits and saves the description of the tree's focused object, and starts, stops and shows
 * the recording of the session's statements. The description half keeps the text last loaded or
 * saved beside the memo, so an edit is found by comparing the two. A save goes through the
 * navigator's transaction and is then announced to the schema. The recording half keeps no state:
 * it asks the recorder about the window's connection each time and sets the check marks from the
 * answer.
 */
#include <QtGui/QAction>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>

#include "KPrompter.h"
#include "uNavigatorDescription.h"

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

// Reads a switch as text: "1" or "true" in any case, with outer spaces ignored, is on, so " TRUE "
// is on and "yes" is off. The fallback stands when there is no settings service or the read
// throws, since v is assigned only after the whole chain succeeded.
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

// Callers compare the result with mrYes, so No and Cancel both leave things as they are.
int Confirm(const QString& text, const char* identifier, QWidget* parent) {
    return DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, QLatin1String(identifier), mrYes, parent);
}

}  // namespace

// The window is the QObject parent and deletes this part, which is why a plain reference to it is
// enough.
TNavigatorDescription::TNavigatorDescription(TfrmDatabaseNavigator& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("Description"));
}

// ---- the description panel ------------------------------------------------------------------

bool TNavigatorDescription::DescriptionsAvailable() {
    // Missing options and any exception both count as "not supported", so callers need no error
    // handling of their own.
    try {
        IKLR_SchemaOptions* options = m_w.GetSchemaOptions();
        return options && options->SupportsGeneralFeature(feObjectDescriptions);
    } catch (...) {
        return false;
    }
}

// The parameter is the reverse of the action's check mark: false shows the panel. The enabled
// states are set even when hiding; the description is fetched only when the panel is shown.
void TNavigatorDescription::SetDescriptionPanel(bool hide) {
    m_w.aShowDescription->setChecked(!hide);
    const bool visible = m_w.aShowDescription->isChecked();
    m_w.pnlDescription->setVisible(visible);
    const bool available = DescriptionsAvailable();
    m_w.aSaveDescription->setEnabled(available);
    m_w.memDescription->setEnabled(available);
    if (!visible) return;
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    auto* d = available && node ? Supports<IKLR_Describable>(node->Data.SchemaObject) : nullptr;
    if (d) {
        // Must change together with the memo, because DescriptionTypedInPane takes this text as
        // the unedited state.
        m_shownDescription = d->GetDescription();
        m_w.memDescription->setPlainText(m_shownDescription);
        m_w.memDescription->setEnabled(true);
        m_w.aSaveDescription->setEnabled(true);
    }
}

// Both sides are trimmed, so added blanks or line breaks at the ends don't count as an edit: "abc"
// against "abc\n" gives false.
bool TNavigatorDescription::DescriptionTypedInPane() const {
    return m_w.memDescription->toPlainText().trimmed() != m_shownDescription.trimmed();
}

void TNavigatorDescription::ShowObjectDescription(IKLR_Describable* object) {
    if (!object) return;
    // Opening the panel first loads the focused node's description; the lines below then put the
    // given object's text over it, so this order matters when the two differ. With the setting
    // off, the memo is filled but the panel's visibility stays as it is.
    if (DescriptionSettingOn("NavAutoShowDescription", true)) SetDescriptionPanel(false);
    m_shownDescription = object->GetDescription();
    m_w.memDescription->setPlainText(m_shownDescription);
    m_w.memDescription->setEnabled(true);
    m_w.aSaveDescription->setEnabled(true);
}

void TNavigatorDescription::aShowDescriptionExecute() {
    // The action toggled itself before it ran
    SetDescriptionPanel(!m_w.aShowDescription->isChecked());
    // Showing the panel can take room from the tree, so the focused node is scrolled back into
    // view.
    if (m_w.pnlDescription->isVisible())
        if (TNavTreeNode* n = m_w.tvstDatabase->FocusedNode()) m_w.tvstDatabase->scrollTo(m_w.m_treeModel->IndexOf(n), QAbstractItemView::EnsureVisible);
}

void TNavigatorDescription::aShowDescriptionMenuExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    IKLR_BaseInterface* object = node ? node->Data.SchemaObject : nullptr;
    auto* d = DescriptionsAvailable() ? Supports<IKLR_Describable>(object) : nullptr;
    if (!d) {
        Prompter().ShowMessage(m_w.Text("text.nav.object.description_not_supported", QStringLiteral("This object does not support descriptions.")), &m_w);
        return;
    }
    const QString text = d->GetDescription();
    if (text.isEmpty()) {
        Prompter().ShowMessage(m_w.Text("text.nav.object.no_description_available", QStringLiteral("No description available.")), &m_w);
        return;
    }
    Prompter().ShowMessage(m_w.Text("text.nav.object.description_for_object", QStringLiteral("Description:")) + QStringLiteral("\n\r") + text, &m_w);
}

// Returns true once the description is stored, and false without a focused node, without
// description support or when the save failed.
bool TNavigatorDescription::aSaveDescriptionExecute() {
    TNavTreeNode* node = m_w.tvstDatabase->FocusedNode();
    if (!node) return false;
    // Has to come before SaveDescription, which is given the window's active schema.
    m_w.SetActiveSchemaFromNode(node);
    IKLR_BaseInterface* object = node->Data.SchemaObject;
    auto* d = DescriptionsAvailable() ? Supports<IKLR_Describable>(object) : nullptr;
    if (!d) return false;
    // Kept so that the object can be put back if the save throws; the new text is set on it before
    // the server has accepted it.
    const QString previous = d->GetDescription();
    const QString typed = m_w.memDescription->toPlainText();
    QString failure;
    {
        TScreenWaitScope cursor;
        d->SetDescription(typed);
        try {
            // Runs in the navigator's transaction, committed; rolled back on an error
            SaveDescription(d, m_w.GetActiveSchema(), m_w.m_transaction.get());
            object->Loaded();
        } catch (const std::exception& e) {
            // The object keeps what the server has; the memo keeps what was typed
            d->SetDescription(previous);
            failure = QString::fromUtf8(e.what());
        }
    }
    // Tests for null, not for empty: an exception with an empty message gives an empty but
    // non-null string and is still treated as a failure.
    if (!failure.isNull()) {
        TfrmMessage::Execute(failure, mlError);
        return false;
    }
    // Set before the change is announced, so a listener that asks DescriptionTypedInPane no longer
    // sees an unsaved edit.
    m_shownDescription = typed;
    // The change comes back through the list listener
    try {
        // A column is announced through its relation, the schema object it belongs to. An error
        // from here on is shown, but the result stays true because the description is already
        // saved.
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

void TNavigatorDescription::UpdateRecordingState() {
    // The check marks follow the recorder and not the click, so a declined question or a failed
    // start puts them back to the real state.
    const bool recording = RecorderManager()->IsRecording(m_w.m_connection.get());
    if (m_w.aRecordStatements) m_w.aRecordStatements->setChecked(recording);
    if (m_w.aRecordSessionStatements) m_w.aRecordSessionStatements->setChecked(recording);
}

void TNavigatorDescription::aRecordStatementsExecute() {
    TKLR_Connection* c = m_w.m_connection.get();
    try {
        if (RecorderManager()->IsRecording(c)) {
            if (Confirm(m_w.Text("text.nav.recorder.confirm_stop", QStringLiteral("Stop recording the statements of this session?")), "navigator.recordstop", &m_w) == mrYes) {
                // Stopping comes before the second question, so declining to view still leaves the
                // recording stopped. miShowStatementsClick then reads the list from the recorder
                // after the stop.
                RecorderManager()->StopRecording(c);
                if (Confirm(m_w.Text("text.nav.recorder.confirm_view", QStringLiteral("Show the recorded statements?")), "navigator.recordview", &m_w) == mrYes)
                    miShowStatementsClick();
            }
        } else if (Confirm(m_w.Text("text.nav.recorder.confirm_start", QStringLiteral("Start recording the statements of this session?")), "navigator.recordstart", &m_w) == mrYes) {
            RecorderManager()->StartRecording(c, rtRegular, QString());
        }
    } catch (const std::exception& e) {
        UpdateRecordingState();
        TfrmMessage::Execute(e);
        return;
    }
    UpdateRecordingState();
}

// Stops like aRecordStatementsExecute, but starts by asking for a file instead of a confirmation.
void TNavigatorDescription::miRecordToFileClick() {
    TKLR_Connection* c = m_w.m_connection.get();
    try {
        if (RecorderManager()->IsRecording(c)) {
            if (Confirm(m_w.Text("text.nav.recorder.confirm_stop", QStringLiteral("Stop recording the statements of this session?")), "navigator.recordstop", &m_w) == mrYes) {
                RecorderManager()->StopRecording(c);
                if (Confirm(m_w.Text("text.nav.recorder.confirm_view", QStringLiteral("Show the recorded statements?")), "navigator.recordview", &m_w) == mrYes)
                    miShowStatementsClick();
            }
        } else {
            const QString file = Prompter().GetSaveFileName(QStringLiteral("Record Session Statements to File"), QString(),
                                                            QStringLiteral("SQL or DDL Files (*.sql *.ddl);;All Files (*.*)"),
                                                            QStringLiteral("sql"), &m_w);
            // An empty name means the dialog was cancelled, and nothing starts.
            if (!file.isEmpty()) RecorderManager()->StartRecording(c, rtToFile, file);
        }
    } catch (const std::exception& e) {
        UpdateRecordingState();
        TfrmMessage::Execute(e);
        return;
    }
    UpdateRecordingState();
}

void TNavigatorDescription::miShowStatementsClick() {
    const KStringList statements = RecorderManager()->StatementList(m_w.m_connection.get());
    if (statements.Count() == 0) {
        Prompter().ShowMessage(m_w.Text("text.nav.recorder.no_statements_recorded", QStringLiteral("No statements were recorded.")), &m_w);
        return;
    }
    TfrmEditSQL* editor = m_w.GetSQLEditor();
    if (!editor) return;
    // Statements are added one by one in the recorder's order to the editor the window supplies.
    for (int i = 0; i < statements.Count(); ++i) editor->AddScriptLine(statements[i]);
}

void TNavigatorDescription::miClearRecordedStatementsClick() {
    if (Confirm(m_w.Text("text.nav.recorder.confirm_clear_statements", QStringLiteral("Clear the recorded statements?")), "navigator.clearrecord", &m_w) == mrYes)
        RecorderManager()->ClearRecorder(m_w.m_connection.get());
}

void TNavigatorDescription::miRecordingOptionsClick() {
    if (TfrmDatabaseNavigator::TreeSlots().Preferences) TfrmDatabaseNavigator::TreeSlots().Preferences(&m_w, 11);
}
