/*
 * Puts questions to the user through a replaceable prompter. The KPrompter helpers fill a request
 * and pass it to Ask, which KQtPrompter answers with real dialogs and KScriptedPrompter from
 * prepared answers. The real dialogs run through KLR_ExecModal, which gives them an owner and
 * allows one modal loop per dialog. KLR_AskSoon queues a question on a window, one at a time, and
 * KLR_OnActivation asks whenever the window is activated, except when it merely comes back from
 * its own question.
 */
#include "KPrompter.h"
#include "KDialogOwner.h"

#include <utility>

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

// Null means the built-in Qt prompter. The pointer is not owned, so a prompter that is set must
// outlive its use or be replaced by null first.
KPrompter* g_prompter = nullptr;

const char* const kInModalLoop = "klrInModalLoop";

QString DefaultTitle(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
    }
    return QCoreApplication::applicationName();
}

struct ButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int result;
};
// The rows' order is the order in which buttons are added to a box.
const ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrNone},
};

KPromptAnswer AskMessageBox(const KPromptRequest& r) {
    KPromptAnswer answer;
    KModalDialog<QMessageBox> box(new QMessageBox(r.parent));
    box->setWindowTitle(r.title.isEmpty() ? DefaultTitle(r.type) : r.title);
    box->setText(r.text);
    switch (r.type) {
    case mtWarning: box->setIcon(QMessageBox::Warning); break;
    case mtError: box->setIcon(QMessageBox::Critical); break;
    case mtInformation: box->setIcon(QMessageBox::Information); break;
    case mtConfirmation: box->setIcon(QMessageBox::Question); break;
    case mtCustom: break;
    }
    // Keyed by the button itself, since clickedButton() answers a pointer and the "All" button has
    // no standard value of its own.
    QHash<QAbstractButton*, int> results;
    // A request without buttons gets OK, so the box can be answered.
    const TMsgDlgButtons buttons = r.buttons ? r.buttons : TMsgDlgButtons(mbOK);
    for (const ButtonMap& m : kButtons) {
        if (!(buttons & m.button)) continue;
        // "All" shares its standard button with mbYesToAll, so it gets a button with its own text;
        // the two can then stand in one box with different results. It is never made the default
        // button.
        if (m.button == mbAll) {
            results.insert(box->addButton(QStringLiteral("&All"), QMessageBox::AcceptRole), m.result);
            continue;
        }
        QAbstractButton* b = box->addButton(m.standard);
        results.insert(b, m.result);
        if (m.result == r.defaultResult) box->setDefaultButton(qobject_cast<QPushButton*>(b));
    }
    QCheckBox* dontShow = nullptr;
    if (r.canSuppress) {
        dontShow = new QCheckBox(QStringLiteral("Don't show this message again"));
        box->setCheckBox(dontShow);
    }
    KLR_ExecModal(box.get());
    if (!box) return answer;  // its window went away meanwhile: Cancel
    QAbstractButton* clicked = box->clickedButton();
    // The box's exec result is not used: the pressed button decides through the map.
    answer.result = clicked && results.contains(clicked) ? results.value(clicked) : mrCancel;
    // A box closed without a click answers Cancel if it offered that, else No, else OK: with Yes
    // and No the result is mrNo, with OK alone mrOk.
    if (!clicked && (buttons & mbCancel) == 0) answer.result = (buttons & mbNo) ? mrNo : mrOk;
    answer.dontShowAgain = dontShow && dontShow->isChecked();
    return answer;
}

}  // namespace

QWidget* KLR_DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    return nullptr;
}

void KLR_OwnDialog(QDialog* dialog, QWidget* owner) {
    // Changing the parent or window flags hides a widget, so a dialog on screen would vanish from
    // under the user.
    if (!dialog || dialog->isVisible()) return;
    Qt::WindowFlags flags = dialog->windowFlags();
    // A dialog made a plain child lost its window flags: it would show frameless inside its parent
    if (!dialog->isWindow()) flags = (flags & ~(Qt::WindowType_Mask | Qt::FramelessWindowHint)) | Qt::Dialog;
    if (!dialog->parentWidget()) {
        if (!owner) owner = KLR_DialogOwner();
        // An owner may be any widget, such as a button; its top-level window becomes the parent.
        if (owner && owner != dialog) owner = owner->window();
        // The window found may be the dialog itself, for instance when the owner is one of its own
        // children. It cannot be its own parent, so it stays without one.
        if (owner == dialog) owner = nullptr;
        if (owner) {
            // The flags go along because setParent with the parent alone resets them and would
            // leave a frameless child.
            dialog->setParent(owner, flags);
            return;
        }
    }
    // Reached with a parent already in place or no owner found. Flags are set only when they
    // differ, as setting them rebuilds the window.
    if (flags != dialog->windowFlags()) dialog->setWindowFlags(flags);
}

int KLR_ExecModal(QDialog* dialog) {
    if (!dialog) return mrCancel;
    // Not a frameless child over the docks: a window of its own over its owner
    KLR_OwnDialog(dialog);
    // One modal loop per dialog: a second request while its loop runs (a handler that asks
    // again) is refused rather than nested
    if (dialog->property(kInModalLoop).toBool()) return mrCancel;
    // A handler may delete the dialog while exec() runs, so the raw pointer must not be touched
    // afterwards until the guard is checked.
    QPointer<QDialog> guard(dialog);
    dialog->setProperty(kInModalLoop, true);
    const int result = dialog->exec();
    if (!guard) return mrCancel;  // the window went away while its loop ran
    dialog->setProperty(kInModalLoop, false);
    // Rejected is turned into mrCancel; other codes pass unchanged. Callers that compare with mrOk
    // rely on accept() giving that value.
    return result == QDialog::Rejected ? mrCancel : result;
}

// The built-in prompter is created on the first call and stays for the program's life.
KPrompter& Prompter() {
    static KQtPrompter qtPrompter;
    return g_prompter ? *g_prompter : qtPrompter;
}

void SetPrompter(KPrompter* prompter) { g_prompter = prompter; }

namespace {
// A question asked for a window carries the window's caption as its title (an editor's names its
// object), so that among several open windows it says which one it is about
QString TitleOf(QWidget* parent) { return parent ? parent->windowTitle() : QString(); }
}  // namespace

int KPrompter::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent,
                          const QString& title) {
    KPromptRequest r;
    r.kind = KPromptRequest::Message;
    r.parent = parent;
    r.title = title.isEmpty() ? TitleOf(parent) : title;
    r.text = text;
    r.type = type;
    r.buttons = buttons;
    // Serves twice: the real box makes the button with this result its default, and the scripted
    // prompter answers it when nothing else is prepared.
    r.defaultResult = (buttons & mbYes) ? mrYes : mrOk;
    return Ask(r).result;
}

void KPrompter::ShowMessage(const QString& text, QWidget* parent) { MessageDlg(text, mtCustom, mbOK, parent); }

bool KPrompter::InputQuery(const QString& title, const QString& prompt, QString& value, QWidget* parent) {
    KPromptRequest r;
    r.kind = KPromptRequest::Input;
    r.parent = parent;
    r.title = title;
    r.text = prompt;
    r.value = value;
    r.buttons = mbOKCancel;
    r.defaultResult = mrOk;
    const KPromptAnswer a = Ask(r);
    // The caller's value is written on OK alone; after a cancel it still holds what it had.
    if (a.result != mrOk) return false;
    value = a.value;
    return true;
}

namespace {
KPromptAnswer AskFile(KPrompter& p, KPromptRequest::Kind kind, const QString& title, const QString& name,
                      const QString& filter, const QString& suffix, QWidget* parent) {
    KPromptRequest r;
    r.kind = kind;
    r.parent = parent;
    r.title = title;
    r.value = name;
    r.filter = filter;
    r.defaultSuffix = suffix;
    r.buttons = mbOKCancel;
    r.defaultResult = mrOk;
    return p.Ask(r);
}
}  // namespace

QString KPrompter::GetOpenFileName(const QString& title, const QString& fileName, const QString& filter,
                                   QWidget* parent) {
    const KPromptAnswer a = AskFile(*this, KPromptRequest::OpenFile, title, fileName, filter, QString(), parent);
    return a.result == mrOk ? a.value : QString();
}

QStringList KPrompter::GetOpenFileNames(const QString& title, const QString& fileName, const QString& filter,
                                        QWidget* parent) {
    KPromptAnswer a = AskFile(*this, KPromptRequest::OpenFiles, title, fileName, filter, QString(), parent);
    if (a.result != mrOk) return {};
    // An answer may carry just the single value, as the scripted prompter's fallback does; it is
    // turned into a list of one.
    if (a.values.isEmpty() && !a.value.isEmpty()) a.values << a.value;
    return a.values;
}

QString KPrompter::GetSaveFileName(const QString& title, const QString& fileName, const QString& filter,
                                   const QString& defaultSuffix, QWidget* parent) {
    const KPromptAnswer a =
        AskFile(*this, KPromptRequest::SaveFile, title, fileName, filter, defaultSuffix, parent);
    return a.result == mrOk ? a.value : QString();
}

QString KPrompter::GetExistingDirectory(const QString& title, const QString& folder, QWidget* parent) {
    const KPromptAnswer a = AskFile(*this, KPromptRequest::Directory, title, folder, QString(), QString(), parent);
    return a.result == mrOk ? a.value : QString();
}

// The dialog stays the caller's. With the scripted prompter it is not run at all, so its fields
// keep what they had and only the result is answered.
int KPrompter::ExecDialog(QDialog& dialog) {
    KPromptRequest r;
    r.kind = KPromptRequest::Dialog;
    r.parent = dialog.parentWidget();
    r.title = dialog.windowTitle();
    r.dialog = &dialog;
    r.buttons = mbOKCancel;
    r.defaultResult = mrOk;
    return Ask(r).result;
}

KPromptAnswer KQtPrompter::Ask(const KPromptRequest& r) {
    KPromptAnswer answer;
    switch (r.kind) {
    case KPromptRequest::Message:
    case KPromptRequest::Confirmation:
        return AskMessageBox(r);
    case KPromptRequest::Input: {
        KModalDialog<QInputDialog> dlg(new QInputDialog(r.parent));
        dlg->setWindowTitle(r.title);
        dlg->setLabelText(r.text);
        dlg->setTextValue(r.value);
        const int res = KLR_ExecModal(dlg.get());
        // The holder is empty when the dialog was destroyed during its loop, so it is tested
        // before the text is read. In that case the default answer goes back.
        if (dlg && res == mrOk) {
            answer.result = mrOk;
            answer.value = dlg->textValue();
        }
        return answer;
    }
    case KPromptRequest::OpenFile:
    case KPromptRequest::OpenFiles:
    case KPromptRequest::SaveFile:
    case KPromptRequest::Directory: {
        KModalDialog<QFileDialog> dlg(new QFileDialog(r.parent, r.title, QString(), r.filter));
        if (!r.value.isEmpty()) dlg->selectFile(r.value);
        if (r.kind == KPromptRequest::SaveFile) {
            dlg->setAcceptMode(QFileDialog::AcceptSave);
            dlg->setDefaultSuffix(r.defaultSuffix);
        } else if (r.kind == KPromptRequest::OpenFiles) {
            dlg->setFileMode(QFileDialog::ExistingFiles);
        } else if (r.kind == KPromptRequest::Directory) {
            dlg->setFileMode(QFileDialog::Directory);
            dlg->setOption(QFileDialog::ShowDirsOnly);
            // Opens the dialog inside the given folder; selectFile above would merely mark it in
            // its parent.
            if (!r.value.isEmpty()) dlg->setDirectory(r.value);
        } else {
            dlg->setFileMode(QFileDialog::ExistingFile);
        }
        const int res = KLR_ExecModal(dlg.get());
        // The list is checked before first() is taken, which needs at least one entry.
        if (dlg && res == mrOk && !dlg->selectedFiles().isEmpty()) {
            answer.result = mrOk;
            answer.values = dlg->selectedFiles();
            // The first file is repeated as the single value, which the single-name helpers read.
            answer.value = answer.values.first();
        }
        return answer;
    }
    case KPromptRequest::Dialog:
        answer.result = KLR_ExecModal(r.dialog);
        return answer;
    }
    return answer;
}

KPromptAnswer KScriptedPrompter::Ask(const KPromptRequest& r) {
    // A dialog is recorded by its class name, so the record stays usable after the dialog is gone.
    Asked asked{r.kind, r.title, r.text, r.value, r.type, r.buttons,
                r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : QString()};
    // Recorded before answering, so a request is kept even when the handler throws.
    m_requests.push_back(asked);
    // Queued answers come first, in order, then the handler, then the default.
    if (!m_answers.empty()) {
        // Copied before pop_front(), which destroys the element that front() refers to.
        KPromptAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    if (m_handler) return m_handler(r);
    KPromptAnswer a;
    // The fallback accepts: InputQuery then gets mrOk and the text it started with.
    a.result = r.defaultResult;
    a.value = r.value;
    return a;
}

namespace {

const char* const kAskWatched = "klrAskSoonWatched";

// The windows with a question waiting or showing
QSet<const QObject*>& Asking() {
    // The pointers serve as keys and are not followed, so an entry may briefly outlast its window.
    static QSet<const QObject*> asking;
    return asking;
}

// Watches one window's activations, and those of the child-window frame that holds it
class KActivationWatch : public QObject {
public:
    KActivationWatch(QWidget* window, std::function<void()> activated)
        : QObject(window), m_window(window), m_activated(std::move(activated)) {
        // The watch is the window's child and its event filter at once, so it goes away with the
        // window.
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_window) {
            switch (e->type()) {
            case QEvent::Show:
                WatchFrame();
                // Being shown counts as an activation. A WindowActivate that follows closely asks
                // nothing more, since KLR_AskSoon refuses a window whose question is still
                // waiting.
                Activated();
                break;
            case QEvent::ParentChange: WatchFrame(); break;
            case QEvent::WindowActivate:
                WatchFrame();
                // A window inside a frame gets its activations from the frame's state change, so
                // its own event is passed over here and at deactivation.
                if (!m_frame) Activated();
                break;
            case QEvent::WindowDeactivate:
                if (!m_frame) Deactivated();
                break;
            default: break;
            }
        }
        // Watches only: the events go on to the window.
        return false;
    }

private:
    void Activated() {
        if (!m_window || !m_window->isVisible()) return;
        // The window's own question going away gives the window back: that is no activation
        if (std::exchange(m_leftForQuestion, false)) return;
        KLR_AskSoon(m_window, m_activated);
    }
    void Deactivated() {
        // Set just while this window's question waits or shows. Leaving for another window keeps
        // the flag clear, so coming back asks again.
        if (m_window && Asking().contains(m_window.data())) m_leftForQuestion = true;
    }
    // Inside the work area a window is activated with its frame, not with the main window
    void WatchFrame() {
        auto* frame = m_window ? qobject_cast<QMdiSubWindow*>(m_window->parentWidget()) : nullptr;
        if (frame == m_frame) return;
        // The old frame is let go, or its activations would still count after the window moved to
        // another one.
        if (m_frame) disconnect(m_frame, nullptr, this, nullptr);
        m_frame = frame;
        if (m_frame)
            connect(m_frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        // The signal also comes for maximising and the like, so the active bit
                        // must change: from active to active and maximised triggers neither
                        // branch.
                        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Activated();
                        if ((before & Qt::WindowActive) && !(now & Qt::WindowActive)) Deactivated();
                    });
    }

    QPointer<QWidget> m_window;
    QPointer<QMdiSubWindow> m_frame;
    std::function<void()> m_activated;
    bool m_leftForQuestion = false;
};

}  // namespace

bool KLR_AskSoon(QWidget* window, std::function<void()> ask) {
    // A window with a question pending refuses another, so several triggers in a row give one
    // question. The false tells the caller that nothing was queued.
    if (!window || !ask || Asking().contains(window)) return false;
    Asking().insert(window);
    // The key outlives the window as a plain address, so the entry can be removed without touching
    // the object.
    const QObject* key = window;
    QPointer<QWidget> alive(window);
    // Queued on the window itself: a window destroyed meanwhile takes the call with it
    QMetaObject::invokeMethod(
        window,
        [alive, key, ask = std::move(ask)] {
            // The destructor frees the window for the next question even when `ask` throws. Until
            // then the key stays in the set while the question shows, which Deactivated relies on.
            struct Done {
                const QObject* key;
                ~Done() { Asking().remove(key); }
            } done{key};
            if (alive) ask();
        },
        Qt::QueuedConnection);
    // A call dropped with its window leaves the key free all the same
    if (!window->property(kAskWatched).toBool()) {
        // Marks the window so that repeated questions do not add a further connection each time.
        // Freeing the key on destruction also matters because a later window may get the same
        // address.
        window->setProperty(kAskWatched, true);
        QObject::connect(window, &QObject::destroyed, [key] { Asking().remove(key); });
    }
    return true;
}

void KLR_OnActivation(QWidget* window, std::function<void()> activated) {
    // The window owns the watch, so nothing here deletes it. Each call adds another watch with its
    // own callback.
    if (window) new KActivationWatch(window, std::move(activated));
}
