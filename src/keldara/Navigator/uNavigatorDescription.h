// The database navigator's description pane and the recording of its session's statements, a
// part the navigator owns: whether the schema's objects take descriptions, showing the focused
// object's description, telling what the user typed into the pane from what it was given, saving
// it in the navigator's transaction (committed, rolled back on an error, the object keeping what
// the server has), and starting, stopping, showing and clearing the session's recorded
// statements.
//
// The navigator makes the part once (its child, freed with it); the pane's controls and actions
// are the navigator's, which the part reaches as its friend. The part asks the user through the
// prompter, over the navigator. Main thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class IKLR_Describable;
class TfrmDatabaseNavigator;

class TNavigatorDescription : public QObject {
    Q_OBJECT
public:
    explicit TNavigatorDescription(TfrmDatabaseNavigator& window);

    // ---- the description pane ----
    bool DescriptionsAvailable();
    void ShowObjectDescription(IKLR_Describable* object);
    // The pane's text differs from what it was given to show: the user typed into it
    bool DescriptionTypedInPane() const;
    // The shown text forgotten (no object focused)
    void ForgetShownDescription() { m_shownDescription.clear(); }
    void SetDescriptionPanel(bool hide);
    void aShowDescriptionExecute();
    void aShowDescriptionMenuExecute();
    // Saves the pane's text as the focused object's description; false when the save failed (the
    // error was shown, the object keeps its previous description and the pane the typed text)
    bool aSaveDescriptionExecute();

    // ---- recording ----
    // The recording commands' checks follow the recorder
    void UpdateRecordingState();
    void aRecordStatementsExecute();
    void miRecordToFileClick();
    void miShowStatementsClick();
    void miClearRecordedStatementsClick();
    void miRecordingOptionsClick();

private:
    TfrmDatabaseNavigator& m_w;
    QString m_shownDescription;
};
