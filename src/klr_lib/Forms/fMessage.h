// The "Messages" window: lists validation and syntax-check messages with their levels, and
// shows single errors. Each Execute answers the window's modal result, or mrOk when nothing is
// shown. The window is run through the prompter.
#pragma once

#include <exception>
#include <vector>

#include "fIBSForm.h"
#include "uKLR_DBTypes.h"
#include "uKLR_MessageList.h"

class IKLR_BaseInterface;
class TKLR_InterfaceList;
class QAction;
class QCheckBox;
class QPushButton;
class QTableWidget;

// What the list forms do with a list of messages
struct TMessageDecision {
    bool Show = false;             // false: nothing is shown and the answer is mrOk
    bool ContinueEnabled = false;  // "Continue" only without an error
};
TMessageDecision KLR_DecideMessages(const TMessageList& messages, bool onlyWarnIfNoMessages);
// The text shown for an exception: the text before "STATEMENT:", trimmed
QString KLR_ExceptionDisplayText(const QString& message);
// The setting "OnlyWarnIfNoMessages" (false while there is no settings store or no such setting)
bool KLR_OnlyWarnIfNoMessages();
void KLR_SetOnlyWarnIfNoMessages(bool value);

class TfrmMessage : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmMessage(QWidget* parent = nullptr);

    // The object's messages (as a schema, database or server object, in that order)
    static int Execute(IKLR_BaseInterface* object);
    // The object's messages, then those of every new or changed item of each list
    static int Execute(IKLR_BaseInterface* object, const std::vector<TKLR_InterfaceList*>& lists);
    // The lines joined by line breaks, as one message of the level
    static int Execute(const QStringList& lines, TMessageLevel level);
    static int Execute(const std::exception& e);
    // One message; the check box is hidden
    static int Execute(const QString& text, TMessageLevel level);
    // Runs the list decision and shows the list when it must be shown
    static int ExecuteList(const TMessageList& messages);

    void Fill(const TMessageList& messages);
    // The texts of all rows, joined by line breaks
    QString RowsText() const;

    QTableWidget* grdMessages;
    QCheckBox* chkDontShow;
    QPushButton* btnContinue;
    QPushButton* btnCancel;
    QPushButton* btnCopy;
    QAction* actCopyToClipboard;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AdjustRows();
    static int ExecuteSingle(const QString& text, TMessageLevel level);
};
