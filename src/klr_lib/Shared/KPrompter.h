// The one road by which the program asks the user anything: message boxes, confirmations (also
// those the user can switch off for good), input boxes, file dialogs, and the program's own modal
// dialogs and wizards. Windows never call QMessageBox, QInputDialog or QFileDialog themselves;
// they call Prompter(). Tests install a KScriptedPrompter and script the answers.
//
// Widgets live on the main thread only: every call is made there.
//
// The header is Qt Core only (widget types forward-declared), so units without widgets ask
// through it too; what needs the widgets (the Qt dialogs, the modal loop, the thin forms that
// read a window's caption) is defined in Forms/KQtPrompter.cpp.
#pragma once

#include <deque>
#include <functional>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QDialog;
class QWidget;

// Modal results, numbered as the program's callers compare them
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// One question as the prompter sees it
struct KPromptRequest {
    enum Kind { Message, Confirmation, Input, OpenFile, OpenFiles, SaveFile, Directory, Dialog };
    Kind kind = Message;
    QWidget* parent = nullptr;
    QString title;
    QString text;      // message, question or input prompt
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons = mbOK;
    int defaultResult = mrOk;
    bool canSuppress = false;  // a confirmation the user may switch off for good
    QString value;             // input box: the text offered; file dialogs: the name offered
    QString filter;            // file dialogs
    QString defaultSuffix;     // save dialog
    QDialog* dialog = nullptr; // Dialog: the modal dialog or wizard to run
};

// One answer
struct KPromptAnswer {
    int result = mrCancel;       // the button pressed, or the dialog's result
    QString value;               // input box text, chosen file or folder
    QStringList values;          // several chosen files
    bool dontShowAgain = false;  // a suppressible confirmation: the user switched it off
};

class KPrompter {
public:
    virtual ~KPrompter() = default;
    virtual KPromptAnswer Ask(const KPromptRequest& request) = 0;

    // The usual questions, each a thin form of Ask
    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent = nullptr,
                   const QString& title = QString());
    void ShowMessage(const QString& text, QWidget* parent = nullptr);
    // False when cancelled; value is changed only on OK
    bool InputQuery(const QString& title, const QString& prompt, QString& value, QWidget* parent = nullptr);
    // Empty when cancelled
    QString GetOpenFileName(const QString& title, const QString& fileName, const QString& filter,
                            QWidget* parent = nullptr);
    QStringList GetOpenFileNames(const QString& title, const QString& fileName, const QString& filter,
                                 QWidget* parent = nullptr);
    QString GetSaveFileName(const QString& title, const QString& fileName, const QString& filter,
                            const QString& defaultSuffix = QString(), QWidget* parent = nullptr);
    QString GetExistingDirectory(const QString& title, const QString& folder, QWidget* parent = nullptr);
    // Runs a modal dialog or wizard and answers its result (mrCancel when it was closed by its
    // window going away)
    int ExecDialog(QDialog& dialog);
};

// The prompter in use: the installed one, else the one that shows Qt dialogs
KPrompter& Prompter();
// Installs a prompter (not owned; nullptr goes back to the Qt dialogs)
void SetPrompter(KPrompter* prompter);

// Shows Qt's standard dialogs, each modal loop guarded (KLR_ExecModal)
class KQtPrompter : public KPrompter {
public:
    KPromptAnswer Ask(const KPromptRequest& request) override;
};

// Runs a dialog's modal loop. A dialog already in its loop is not entered again (mrCancel); a
// dialog destroyed while its loop ran answers mrCancel and is not touched afterwards.
int KLR_ExecModal(QDialog* dialog);

// Asks from a window as soon as the event loop turns: the queued form of a question raised inside
// another event (an activation, a click) or by work in progress. `ask` runs on the main thread
// at the next turn of the loop, not inside the caller, and only while `window` exists: the
// question of a window that has gone is dropped. One question per window at a time: a call made
// while that window's earlier one is waiting or showing is dropped. False when dropped here.
bool KLR_AskSoon(QWidget* window, std::function<void()> ask);
// Calls `activated` through KLR_AskSoon each time `window` is shown or becomes the active window,
// as a window of its own or as a child window of the main window's work area. The watch lives
// as long as the window.
void KLR_OnActivation(QWidget* window, std::function<void()> activated);

// Owns a dialog made for one modal run. When its parent window goes away while the loop runs,
// the parent frees the dialog with it: the holder then frees nothing and reads as empty.
template <class T>
class KModalDialog {
public:
    explicit KModalDialog(T* dialog) : m_dialog(dialog) {}
    ~KModalDialog() { delete m_dialog.data(); }
    KModalDialog(const KModalDialog&) = delete;
    KModalDialog& operator=(const KModalDialog&) = delete;

    T* get() const { return m_dialog.data(); }
    T* operator->() const { return m_dialog.data(); }
    T& operator*() const { return *m_dialog; }
    explicit operator bool() const { return !m_dialog.isNull(); }

private:
    QPointer<T> m_dialog;
};

// A prompter for tests: answers come from a queue, or from a handler that sees each request
// (and for Dialog requests may fill the dialog's controls and press its buttons); every request
// is recorded. An empty queue without a handler answers each request's default result.
class KScriptedPrompter : public KPrompter {
public:
    using Handler = std::function<KPromptAnswer(const KPromptRequest&)>;

    KScriptedPrompter() { SetPrompter(this); }
    ~KScriptedPrompter() override { SetPrompter(nullptr); }

    void Push(const KPromptAnswer& answer) { m_answers.push_back(answer); }
    void Push(int result, const QString& value = QString(), bool dontShowAgain = false) {
        KPromptAnswer a;
        a.result = result;
        a.value = value;
        a.dontShowAgain = dontShowAgain;
        m_answers.push_back(a);
    }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }

    KPromptAnswer Ask(const KPromptRequest& request) override;

    struct Asked {
        KPromptRequest::Kind kind;
        QString title, text, value;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        QString dialogClass;  // Dialog requests
    };
    const std::vector<Asked>& Requests() const { return m_requests; }
    int Count() const { return int(m_requests.size()); }
    void Clear() { m_requests.clear(); m_answers.clear(); }

private:
    std::deque<KPromptAnswer> m_answers;
    Handler m_handler;
    std::vector<Asked> m_requests;
};
