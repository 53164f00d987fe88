// The server log window of one InterBase server (TfrmIBServerLog): fetches the log through the
// log service on its first activation and shows it read-only with line numbers; it saves the
// text to a file and prints it. While it loads, closing is refused and "Cancel" ends the
// reading (the memo stays empty). Main thread only.
#pragma once

#include <memory>

#include "fIBSForm.h"
#include "uIBFAdminTarget.h"

class QAction;
class QStatusBar;
class QsciScintilla;
class TIBLogService;
class TKLR_ServerRegistration;

class TfrmIBServerLog : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmIBServerLog(QWidget* owner, TKLR_ServerRegistration* server);
    ~TfrmIBServerLog() override;

    // What the first activation does; a failure reaches the caller, the memo stays empty
    void Activate();
    bool IsLoaded() const { return m_loaded; }
    bool Loading() const { return m_loading; }
    void Cancel() { m_cancel = true; }
    // The folder and name the save dialog starts with
    QString DefaultSaveName() const;
    void SaveToFile(const QString& fileName);
    QString Text() const;

    TIBLogService* Service() const { return m_service.get(); }

    QAction* actSave;
    QAction* actPrint;
    QAction* actCancel;
    QsciScintilla* memLog;
    QStatusBar* sbMain;

protected:
    // Builds the window and leaves the end of its creation to the module's subclass
    TfrmIBServerLog(QWidget* owner, TKLR_ServerRegistration* server, TIBFSubclassed);
    void closeEvent(QCloseEvent* e) override;

private:
    TKLR_ServerRegistration* m_server;
    std::unique_ptr<TIBLogService> m_service;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_cancel = false;
};
