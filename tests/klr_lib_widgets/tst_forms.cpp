// Base windows and frames: store keys, remembered properties, creation order, the specialised
// bases and the login dialog.
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTableWidget>

#include "SchemaTestObjects.h"
#include "WidgetFixture.h"
#include "fIBSBackupRestoreFrame.h"
#include "fIBSConnectionForm.h"
#include "fIBSEditorFrame.h"
#include "fIBSFrame.h"
#include "fIBSLogin.h"
#include "fIBSNew.h"
#include "fIBSOptionsFrame.h"
#include "fIBSSubObjectListFrame.h"
#include "tvLFormLanguage.h"
#include "uDCPropStore.h"
#include "uKLR_Exceptions.h"

// Builds small subclasses of the base windows, frames and dialogs and checks what they store, in
// which order they are created and how they answer keys and clicks. Apart from one frame built
// directly, the objects come from KLR_CreateForm, which returns them with the store key set,
// remembered values read, AfterCreate run and language applied. Registry values, language text and
// scripted answers must therefore be in place before the window or dialog that uses them is
// created or run. Process-wide hooks, such as the open windows pane and the project classifier,
// are reset by the tests that set them.
class TfrmFirst : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmFirst() { setObjectName(QStringLiteral("frmFirst")); }
};
// A second class beside TfrmFirst, so that keys derived from the class can be seen to differ; it
// also plays the form placed inside another window.
class TfrmSecond : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmSecond() { setObjectName(QStringLiteral("frmSecond")); }
};

// A window that remembers its size, a header, a splitter and a named property
class TfrmRemember : public TfrmIBSForm {
    Q_OBJECT
public:
    // Stored properties are addressed as "object name.property", so each child needs its name for
    // its value to be found. The list is set in the constructor because KLR_CreateForm returns
    // with the values already read back.
    TfrmRemember() {
        setObjectName(QStringLiteral("frmRemember"));
        grid = new QTableWidget(3, 3, this);
        grid->setObjectName(QStringLiteral("grid"));
        // The header is named separately from the grid, as "gridHeader.State" addresses the header
        // itself.
        grid->horizontalHeader()->setObjectName(QStringLiteral("gridHeader"));
        split = new QSplitter(this);
        split->setObjectName(QStringLiteral("split"));
        // Two panes give the splitter a handle whose position can be moved and remembered.
        split->addWidget(new QLabel(QStringLiteral("a")));
        split->addWidget(new QLabel(QStringLiteral("b")));
        chk = new QCheckBox(this);
        chk->setObjectName(QStringLiteral("chk"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit"));
        // "Geometry" has no object part and stands for the window itself. "missing.text" names a
        // child that does not exist, so both saving and loading have to pass over it.
        DCPropStore()->SetStoredProps({QStringLiteral("Geometry"), QStringLiteral("gridHeader.State"),
                                       QStringLiteral("split.State"), QStringLiteral("chk.checked"),
                                       QStringLiteral("edit.text"), QStringLiteral("missing.text")});
    }
    QTableWidget* grid;
    QSplitter* split;
    QCheckBox* chk;
    QLineEdit* edit;
};

// Makes the order of creation visible: AfterCreate notes the caption it finds and then renames the
// button, so the language key that takes effect later tells which step ran first.
class TfrmCaptionFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmCaptionFrame(QWidget* owner = nullptr) : TfrmIBSFrame(owner) {
        setObjectName(QStringLiteral("frmCaptionFrame"));
        btn = new QPushButton(QStringLiteral("built in"), this);
        btn->setObjectName(QStringLiteral("btn"));
    }
    QPushButton* btn;
    // Stays empty if AfterCreate never ran, which a check on the caption would reveal.
    QString seenInAfterCreate;

protected:
    void AfterCreate() override {
        seenInAfterCreate = btn->text();
        btn->setObjectName(QStringLiteral("btnRenamed"));  // AfterCreate decides what is translated
    }
};

class FormBases : public WidgetTest {};

TEST_F(FormBases, StoreKeysGetTheClassNameOnce) {
    const QString forms = KLR_FormsRegistryKey();
    // Each row gives the base key, the object name, the class name and the key expected from them.
    // In the second row the base already contains "frmAbout", so it comes back unchanged; in the
    // last one "Other" does not occur in the base, so "\TfrmAbout" is appended.
    struct Case {
        QString base, name, cls, expected;
    } cases[] = {
        {forms, "frmAbout", "TfrmAbout", forms + "\\TfrmAbout"},
        {forms + "\\TfrmAbout", "frmAbout", "TfrmAbout", forms + "\\TfrmAbout"},  // contains its name
        {forms, "", "TfrmAbout", forms + "\\TfrmAbout"},
        {forms + "\\TfrmAbout", "", "TfrmAbout", forms + "\\TfrmAbout"},          // no name: class at the end
        {forms, "Other", "TfrmAbout", forms + "\\TfrmAbout"},
    };
    for (const Case& c : cases) EXPECT_EQ(KLR_StoreKeyFor(c.base, c.name, c.cls), c.expected) << c.base.toStdString();

    std::unique_ptr<TfrmFirst> a(KLR_CreateForm<TfrmFirst>());
    std::unique_ptr<TfrmSecond> b(KLR_CreateForm<TfrmSecond>());
    // Both windows share one base class, yet each gets a key of its own, so neither overwrites the
    // values of the other.
    EXPECT_EQ(a->DCPropStore()->RegistryKey(), forms + "\\TfrmFirst");
    EXPECT_EQ(b->DCPropStore()->RegistryKey(), forms + "\\TfrmSecond");
    a->AfterConstruction();  // a second finishing step changes nothing
    EXPECT_EQ(a->DCPropStore()->RegistryKey(), forms + "\\TfrmFirst");
    // Frames are kept under a root key of their own, not among the forms.
    std::unique_ptr<TfrmCaptionFrame> fr(KLR_CreateForm<TfrmCaptionFrame>());
    EXPECT_EQ(fr->DCPropStore()->RegistryKey(), KLR_FramesRegistryKey() + "\\TfrmCaptionFrame");
}

TEST_F(FormBases, RememberedPropertiesComeBackInTheNextWindow) {
    QByteArray headerState;
    {
        // The block ends the life of this window before the registry is read. The values have to
        // be written by the time it is destroyed, so moving the checks inside would read too
        // early.
        std::unique_ptr<TfrmRemember> f(KLR_CreateForm<TfrmRemember>());
        // The values set here differ from what a new window starts with, so a default cannot pass
        // for a remembered value below.
        f->resize(420, 310);
        f->grid->setColumnWidth(1, 177);
        f->split->setSizes({30, 170});
        f->chk->setChecked(true);
        f->edit->setText(QStringLiteral("remembered"));
        headerState = f->grid->horizontalHeader()->saveState();
    }
    KRegistry reg(registry);
    // ASSERT stops the test if the key was not written, as the reads below would then say nothing.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + KLR_FormsRegistryKey() + "\\TfrmRemember"));
    // A checked box is stored as the integer 1.
    EXPECT_EQ(reg.ReadInteger("chk.checked"), 1);
    EXPECT_EQ(reg.ReadString("edit.text"), "remembered");
    EXPECT_FALSE(reg.ValueExists("missing.text"));

    // A different object of the same class: the registry is the only thing that links it to the
    // first window.
    std::unique_ptr<TfrmRemember> g(KLR_CreateForm<TfrmRemember>());
    EXPECT_EQ(g->size(), QSize(420, 310));
    EXPECT_EQ(g->grid->columnWidth(1), 177);
    EXPECT_TRUE(g->chk->isChecked());
    EXPECT_EQ(g->edit->text(), "remembered");
    // Compared with the stored bytes and not with 30 and 170, because a splitter scales the sizes
    // it is given to the room it has.
    EXPECT_EQ(g->split->saveState(), reg.ReadBinaryData("split.State"));
}

namespace {
// A holder that notes the keys its children left to it
class TKeyHolder : public QWidget {
public:
    // In order of arrival; a key handled further down never gets here.
    QList<int> Keys;

protected:
    // The base class is not called, so the event stays accepted and goes no further than the
    // holder.
    void keyPressEvent(QKeyEvent* event) override { Keys << event->key(); }
};
}  // namespace

// Escape cancels a form that is a dialog of its own; a form inside another window keeps its
// content on screen and leaves the key to what holds it
TEST_F(FormBases, EscapeCancelsADialogAndLeavesAFormInsideAnotherWindowInPlace) {
    std::unique_ptr<TfrmFirst> dialog(KLR_CreateForm<TfrmFirst>());
    // show() and not exec(), so no modal loop starts; the key is delivered within keyClick and its
    // effect can be checked on the next line.
    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    TKeyHolder holder;
    auto* inside = KLR_CreateForm<TfrmSecond>();
    // The new parent turns the form from a window into a child widget and takes ownership, which
    // is why it is held by a plain pointer and not by a unique_ptr.
    inside->setParent(&holder);
    auto* edit = new QLineEdit(inside);
    holder.show();
    ASSERT_TRUE(inside->isVisible());
    // The first press starts in a child and has to climb through the form, the second hits the
    // form directly. Each must reach the holder exactly once, which gives the two entries compared
    // below.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_TRUE(inside->isVisible()) << "Escape hid the form and left its holder empty";
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(holder.Keys, QList<int>({Qt::Key_Escape, Qt::Key_Escape}));
}

TEST_F(FormBases, AValueOfTheWrongTypeIsLeftOut) {
    // The bad values must be in the registry before the window is created, since it reads them
    // during creation.
    KRegistry reg(registry);
    ASSERT_TRUE(reg.OpenKey("\\" + KLR_FormsRegistryKey() + "\\TfrmRemember", true));
    // Text where an integer belongs, and below an integer where binary data belongs. An exception
    // while loading would end the test before its last check.
    reg.WriteString("chk.checked", "not a Boolean");
    reg.WriteString("Geometry", "1,2");
    reg.WriteInteger("split.State", 5);
    std::unique_ptr<TfrmRemember> g(KLR_CreateForm<TfrmRemember>());
    // The box keeps the state its constructor gave it.
    EXPECT_FALSE(g->chk->isChecked());
}

TEST_F(FormBases, AfterCreateRunsBeforeTheTranslation) {
    // Both names of the button have a key. Were the translation to run before AfterCreate, "btn"
    // would match and the caption would become "not this one"; with the rename done first, only
    // "btnRenamed" matches.
    Language(QStringLiteral("TfrmCaptionFrame.btnRenamed.Caption='translated'\n"
                            "TfrmCaptionFrame.btn.Caption='not this one'\n"));
    std::unique_ptr<TfrmCaptionFrame> f(KLR_CreateForm<TfrmCaptionFrame>());
    EXPECT_EQ(f->seenInAfterCreate, "built in");
    EXPECT_EQ(f->btn->text(), "translated");
}

TEST_F(FormBases, WindowsIgnoreLanguageFailuresFramesPassThemOn) {
    factory->SetCurrentLanguage(QStringLiteral("XX"));  // no file for it
    std::unique_ptr<TfrmFirst> form;
    EXPECT_NO_THROW(form.reset(KLR_CreateForm<TfrmFirst>()));
    ASSERT_TRUE(form);
    // The failure is swallowed without cutting the creation short: the form still counts as
    // constructed.
    EXPECT_TRUE(form->Constructed());
    // FAIL is reached only if nothing was thrown. It returns from the test, so the catch below
    // sees the language error alone.
    try {
        std::unique_ptr<TfrmCaptionFrame> frame(KLR_CreateForm<TfrmCaptionFrame>());
        FAIL() << "the frame swallowed the language failure";
    } catch (const EtvLanguageError& e) {
        EXPECT_EQ(e.Message(), "Language file for XX not defined.");
    }
    // With the factory gone the failure is a different one, as the two messages show: before, the
    // factory was there but had no file for the language.
    factory.reset();
    EXPECT_NO_THROW(form.reset(KLR_CreateForm<TfrmFirst>())) << "a window without a factory opens untranslated";
    try {
        // Built without KLR_CreateForm: the construction of the frame alone already throws, so a
        // factory has to exist before any frame is declared.
        TfrmCaptionFrame frame;
        FAIL();
    } catch (const EtvLanguageError& e) {
        EXPECT_EQ(e.Message(), "No language factory instantiated.");
    }
}

TEST_F(FormBases, NewAndPropertyDialogsTakeButtonCaptionsFromTheLanguage) {
    // These keys are general ones without a class name, so a single entry serves the buttons of
    // both dialogs.
    Language(QStringLiteral("text.general.gui.btn_help.caption='&Hilfe'\n"
                            "text.general.gui.btn_ok.caption='&Gut'\n"
                            "text.general.gui.btn_cancel.caption='&Abbrechen'\n"));
    std::unique_ptr<TfrmIBSNew> n(KLR_CreateForm<TfrmIBSNew>());
    std::unique_ptr<TfrmIBSPropertySheet> p(KLR_CreateForm<TfrmIBSPropertySheet>());
    // The casts give the list one element type, so both dialogs go through the same checks as
    // their common base.
    for (TfrmIBSTitledDialog* d : {static_cast<TfrmIBSTitledDialog*>(n.get()), static_cast<TfrmIBSTitledDialog*>(p.get())}) {
        EXPECT_EQ(d->btnHelp->text(), "&Hilfe");
        EXPECT_EQ(d->btnOK->text(), "&Gut");
        EXPECT_EQ(d->btnCancel->text(), "&Abbrechen");
    }
    // The language holds no key for the titles, so each dialog shows its own built-in text.
    EXPECT_EQ(n->lblTitle->text(), "[insert title here]");
    EXPECT_EQ(n->lblSubTitle->text(), "[insert subtitle here]");
    EXPECT_EQ(p->windowTitle(), "Property Sheet");
    EXPECT_EQ(p->lblTitle->text(), "Title");
    EXPECT_EQ(p->lblSubTitle->text(), "Subtitle");
}

TEST_F(FormBases, OptionsFrameDisablesAndEnablesItsDirectControls) {
    std::unique_ptr<TfrmIBSOptionsFrame> f(KLR_CreateForm<TfrmIBSOptionsFrame>(nullptr, nullptr));
    auto* on = new QCheckBox(f.get());
    auto* off = new QCheckBox(f.get());
    // One control is disabled beforehand, so that both values of Tag turn up below.
    off->setEnabled(false);
    auto* box = new QWidget(f.get());
    auto* inner = new QCheckBox(box);
    f->DisableControls();
    // DisableControls notes the earlier state in the dynamic property Tag before it disables a
    // control: 1 for one that was enabled, 0 for one that was not.
    EXPECT_EQ(on->property("Tag").toInt(), 1);
    EXPECT_EQ(off->property("Tag").toInt(), 0);
    EXPECT_FALSE(on->isEnabled());
    // Disabling the box also blocks the check box inside it, as Qt passes the disabled state on to
    // children, but the inner one gets no Tag.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(inner->property("Tag").isValid(), false) << "only controls placed directly on the frame";
    f->EnableControls();
    EXPECT_TRUE(on->isEnabled());
    // Tag is not consulted here: this control has 0 and was disabled at the start, yet it ends up
    // enabled.
    EXPECT_TRUE(off->isEnabled()) << "EnableControls enables every direct control";
    EXPECT_TRUE(inner->isEnabled());
}

// Inherits the constructors and overrides nothing, so ClearGUI remains the version of the base,
// which throws.
class TestSubObjectList : public TfrmIBSSubObjectListFrame {
    Q_OBJECT
public:
    using TfrmIBSSubObjectListFrame::TfrmIBSSubObjectListFrame;
};

TEST_F(FormBases, SubObjectDoubleClickRenamesNewItemsAndReportsSavedOnes) {
    std::unique_ptr<TestSubObjectList> f(KLR_CreateForm<TestSubObjectList>());
    std::vector<IKLR_BaseInterface*> clicked;
    f->OnListItemDoubleClick = [&](QObject* sender, IKLR_BaseInterface* item) {
        EXPECT_EQ(sender, f.get());
        clicked.push_back(item);
    };
    klrtest::TTestObject saved(QStringLiteral("IDX_SAVED"));
    klrtest::TTestObject fresh(QStringLiteral("NEW_INDEX"));
    // New() is what sets this object apart from the saved one; a double click takes the other path
    // because of it.
    fresh.New();

    // A saved object goes straight to the callback and nobody is asked for a name.
    f->ItemDoubleClicked(&saved);
    EXPECT_EQ(prompter.Count(), 0);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], &saved);

    // The answer is queued before the double click, which asks and continues within the same call.
    // It carries a text along with Cancel to show that the result decides and not the text.
    prompter.Push(mrCancel, QStringLiteral("IGNORED"));
    f->ItemDoubleClicked(&fresh);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].title, "Enter Name");
    EXPECT_EQ(prompter.Requests()[0].text, "Change object name:");
    // The current name is offered as the starting value.
    EXPECT_EQ(prompter.Requests()[0].value, "NEW_INDEX");
    EXPECT_EQ(fresh.GetName(), "NEW_INDEX");

    prompter.Push(mrOk, QStringLiteral("IDX_RENAMED"));
    f->ItemDoubleClicked(&fresh);
    EXPECT_EQ(fresh.GetName(), "IDX_RENAMED");
    EXPECT_EQ(clicked.size(), 1u) << "a new item is renamed, not reported";
    // A null item is not reported, so the count stays at one.
    f->ItemDoubleClicked(nullptr);
    EXPECT_EQ(clicked.size(), 1u);

    std::vector<IKLR_BaseInterface*> changed;
    // Unlike a double click, a change is passed on even for null, so a handler has to cope with a
    // null item.
    f->OnListItemChange = [&](QObject*, IKLR_BaseInterface* item) { changed.push_back(item); };
    f->ItemChanged(&saved);
    f->ItemChanged(nullptr);
    EXPECT_EQ(changed, (std::vector<IKLR_BaseInterface*>{&saved, nullptr}));
    EXPECT_THROW(f->ClearGUI(), EAbstractError);
}

TEST_F(FormBases, LoginReturnsTheFieldsOnlyOnOk) {
    bool roleVisible = true;
    // Runs in place of the user while Execute waits for its answer; the dialog is reached through
    // the request.
    prompter.SetHandler([&](const KPromptRequest& r) {
        auto* dlg = qobject_cast<TfrmIBSLogin*>(r.dialog);
        EXPECT_NE(dlg, nullptr);
        KPromptAnswer a;
        // EXPECT_NE does not stop the handler, and ASSERT cannot be used in a lambda that returns
        // a value, so null is turned away here before the fields are touched.
        if (!dlg) return a;
        EXPECT_EQ(dlg->windowTitle(), "Connect As");
        EXPECT_EQ(dlg->edPassword->echoMode(), QLineEdit::Password);
        // isHidden tells whether the field itself was hidden; isVisible would also be false merely
        // because the dialog is not on screen.
        roleVisible = !dlg->edRole->isHidden();
        dlg->edUserName->setText(QStringLiteral("SYSDBA"));
        dlg->edPassword->setText(QStringLiteral("s3cret"));
        QTest::mouseClick(dlg->btnOK, Qt::LeftButton);  // not in a loop: the answer is scripted
        a.result = mrOk;
        return a;
    });
    QString user = "guest", password = "", role = "RDB$ADMIN";
    // The last argument asks for a login without the role field, which the handler sees as hidden.
    EXPECT_TRUE(TfrmIBSLogin::Execute(user, password, role, false));
    EXPECT_FALSE(roleVisible);
    EXPECT_EQ(user, "SYSDBA");
    EXPECT_EQ(password, "s3cret");
    EXPECT_EQ(role, "RDB$ADMIN") << "a hidden role field still returns the role it was given";

    // With the handler removed, the queued Cancel is the answer to the next dialog.
    prompter.SetHandler(nullptr);
    prompter.Push(mrCancel);
    QString u2 = "a", p2 = "b", r2 = "c";
    EXPECT_FALSE(TfrmIBSLogin::Execute(u2, p2, r2, true));
    // Three different letters in one comparison: "abc" shows that Cancel changed none of them and
    // swapped none.
    EXPECT_EQ(u2 + p2 + r2, "abc");
}

TEST_F(FormBases, AFailedLoginShowsTheServersMessageAtOnceAndKeepsTheDialogWithThePasswordEmptied) {
    QStringList messages, tried;
    bool keptOpen = false;
    QString userAfterFailure, passwordAfterFailure;
    // Called a second time while the first call is still running: the click on OK fails, the error
    // message is itself a prompt, and it comes back here with something other than the login
    // dialog.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        auto* dlg = qobject_cast<TfrmIBSLogin*>(r.dialog);
        if (!dlg) {
            messages << r.text;  // the error, shown while the dialog is up
            return a;
        }
        dlg->edUserName->setText(QStringLiteral("SYSDBA"));
        dlg->edPassword->setText(QStringLiteral("wrong"));
        QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
        // The click returns only after the login was tried and the message answered, so the state
        // read here is that after the failure.
        keptOpen = dlg->result() != mrOk;
        userAfterFailure = dlg->edUserName->text();
        passwordAfterFailure = dlg->edPassword->text();
        // Only the password is entered again; the second attempt relies on the user name having
        // been kept.
        dlg->edPassword->setText(QStringLiteral("right"));
        QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
        // Taken from the dialog and not fixed to OK, so Execute can return true only if the second
        // click was accepted.
        a.result = dlg->result();
        return a;
    });
    QString user = "guest", password = "stored", role;
    // The callback makes the login attempt: an empty string means success, any other text is the
    // message to show.
    const bool ok = TfrmIBSLogin::Execute(user, password, role, true, nullptr,
                                          [&](const QString& u, const QString& p, const QString&) {
                                              tried << u + QLatin1Char('/') + p;
                                              return p == QLatin1String("right") ? QString()
                                                                                 : QStringLiteral("Your user name and password are not defined.");
                                          });
    EXPECT_TRUE(ok);
    EXPECT_EQ(tried, (QStringList{"SYSDBA/wrong", "SYSDBA/right"}));
    EXPECT_EQ(messages, QStringList{"Your user name and password are not defined."});
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(userAfterFailure, QStringLiteral("SYSDBA"));
    EXPECT_EQ(passwordAfterFailure, QString());
    EXPECT_EQ(user, "SYSDBA");
    EXPECT_EQ(password, "right");
}

class RecordingPane : public TNonCountedObject, public virtual IKLR_OpenWindowsFrame {
public:
    // One entry per call, such as "activate before/135": the action, then the window's text and
    // its image number.
    QStringList calls;
    void AddForm(QWidget* w) override { calls << "add " + Text(w); }
    // Notes no text, because this call comes while the window is being destroyed and should not be
    // asked for anything.
    void RemoveForm(QWidget* w) override { calls << "remove"; }
    void ActivateForm(QWidget* w) override { calls << "activate " + Text(w); }
    void UpdateForm(QWidget* w) override { calls << "update " + Text(w); }
    QObject* GetFrameObject() override { return nullptr; }
    // Casts across from the widget to the interface of a listed window; a widget without that
    // interface, or null, gives "?".
    static QString Text(QWidget* w) {
        auto* o = dynamic_cast<IKLR_OpenWindow*>(w);
        return o ? o->OpenWindowText() + "/" + QString::number(o->GetImageNr()) : QString("?");
    }
};

TEST_F(FormBases, ConnectionWindowsAreListedFromConnectionToDestruction) {
    // Declared outside the block, since the destruction of the window still calls the pane.
    RecordingPane pane;
    {
        std::unique_ptr<TfrmIBSConnectionForm> w(KLR_CreateForm<TfrmIBSConnectionForm>());
        w->SetCaption(QStringLiteral("before"));  // not listed yet
        EXPECT_TRUE(pane.calls.isEmpty());
        OpenWindowsInstance = &pane;
        // Even a null connection gets the window listed, and the repeated call adds no second
        // entry.
        w->SetConnection(nullptr);
        w->SetConnection(nullptr);
        // Sent by hand, because real activation depends on the window system the test runs under.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w.get(), &activate);
        w->SetCaption(QStringLiteral("SQL Editor"));
        EXPECT_EQ(w->GetCaption(), "SQL Editor");
        EXPECT_THROW(w->PrintForm(), EAbstractError);
    }
    // The global pointer must not outlast the local pane, and the window created below needs it to
    // be null.
    OpenWindowsInstance = nullptr;
    // The caption set before the connection is the one the pane sees first; the new one arrives as
    // an update. Destruction at the end of the block gives the final entry.
    EXPECT_EQ(pane.calls, QStringList({"add before/135", "activate before/135", "update SQL Editor/135", "remove"}));
    std::unique_ptr<TfrmIBSConnectionForm> orphan(KLR_CreateForm<TfrmIBSConnectionForm>());
    orphan->SetConnection(nullptr);  // no pane: nothing to call
    EXPECT_EQ(GetOpenWindowsFrame(), nullptr);
}

TEST_F(FormBases, BackupRestoreFrameTellsProjectsApart) {
    class Frame : public TfrmIBSBackupRestoreFrame {
    public:
        using TfrmIBSBackupRestoreFrame::TfrmIBSBackupRestoreFrame;
        // Counts the calls, as clearing is what tells an accepted project from a rejected one.
        int cleared = 0;
        void ClearGUI() override { ++cleared; }
    };
    // Static, so that the classifier below can take their addresses without a capture.
    static TObject backup, restore, other;
    TfrmIBSBackupRestoreFrame::SetProjectClassifier([](TObject* p) {
        return p == &backup ? fmBackup : p == &restore ? fmRestore : fmUnknown;
    });
    std::unique_ptr<Frame> f(KLR_CreateForm<Frame>());
    f->AttachProject(&backup);
    EXPECT_EQ(f->Mode(), fmBackup);
    EXPECT_EQ(f->BackupProject(), &backup);
    f->AttachProject(&restore);
    EXPECT_EQ(f->Mode(), fmRestore);
    EXPECT_EQ(f->RestoreProject(), &restore);
    // A project that is recognised does not clear the frame.
    EXPECT_EQ(f->cleared, 0);
    f->AttachProject(&other);
    EXPECT_EQ(f->Mode(), fmUnknown);
    f->AttachProject(nullptr);
    // One call for the unknown project and one for null.
    EXPECT_EQ(f->cleared, 2);
    // The classifier belongs to the class and not to the frame, so it would still be in force for
    // later tests.
    TfrmIBSBackupRestoreFrame::SetProjectClassifier(nullptr);
}

TEST_F(FormBases, EditorFrameKeepsItsSchemaOrDatabase) {
    // The typed null selects the constructor that takes a schema.
    std::unique_ptr<TfrmIBSEditorFrame> f(KLR_CreateForm<TfrmIBSEditorFrame>(nullptr, static_cast<IKLR_Schema*>(nullptr)));
    EXPECT_EQ(f->GetSchema(), nullptr);
    EXPECT_EQ(f->GetSourceMemo(), nullptr);
    EXPECT_EQ(f->GetLineOffset(), 0);
    // The class can be created although parts of it are abstract: these members throw when called,
    // so a missing override shows only at run time.
    EXPECT_THROW(f->AttachObject(nullptr), EAbstractError);
    EXPECT_THROW(f->GetToolbar(), EAbstractError);
}

#include "tst_forms.moc"
