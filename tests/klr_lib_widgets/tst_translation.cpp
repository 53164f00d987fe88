// Language texts applied to a window's controls, actions and menus.
#include <QtGui/QAction>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "WidgetFixture.h"
#include "fIBSForm.h"
#include "fIBSFrame.h"
#include "tvLFormLanguage.h"
#include "uFormTranslation.h"

namespace {

// Creates a window and a frame with named controls, gives the fixture a language text and checks
// which captions change. Keys read "class.object.property", or "class.property" for the window
// itself, so the names set through this helper are what the translation finds. The language has to
// be set before a window is created, as creation already translates it; two tests then run the
// translation again, once for one window and once through the factory. Texts built in differ from
// the translated ones, so an untouched control can be told from a translated one.
template <class T>
T* Named(QObject* parent, const char* name, T* object) {
    object->setObjectName(QLatin1String(name));
    return object;
}

}  // namespace

// A window with a control of every kind the walk treats
class TfrmAbout : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr) : TfrmIBSForm(parent) {
        setObjectName(QStringLiteral("frmAbout"));
        setWindowTitle(QStringLiteral("About"));
        lblDirect = Named(this, "lblDirect", new QLabel(QStringLiteral("direct"), this));
        pnl = Named(this, "pnl", new QGroupBox(QStringLiteral("panel"), this));
        // Its parent is the group box and not the window, in contrast to lblDirect; the
        // translation treats the two labels differently.
        lblNested = Named(this, "lblNested", new QLabel(QStringLiteral("nested"), pnl));
        btnOK = Named(this, "btnOK", new QPushButton(QStringLiteral("OK"), pnl));
        edName = Named(this, "edName", new QLineEdit(QStringLiteral("typed"), this));
        tabs = Named(this, "tabs", new QTabWidget(this));
        // Created without a parent because addTab hands it to the tab widget.
        tsFirst = Named(this, "tsFirst", new QWidget);
        tabs->addTab(tsFirst, QStringLiteral("first"));
        aSave = Named(this, "aSave", new QAction(QStringLiteral("save"), this));
        aTools = Named(this, "aTools", new QAction(QStringLiteral("tools"), this));
        menu = Named(this, "mnuMain", new QMenuBar(this));
        mFile = Named(this, "mFile", menu->addMenu(QStringLiteral("file")));
        miOpen = Named(this, "miOpen", mFile->addAction(QStringLiteral("open")));
        mFile->addSeparator();
        mFile->addAction(aSave);  // bound to the action
        // A sub-menu bound to an action: its own caption comes from the action, its items not
        mTools = Named(this, "mTools", new QMenu(mFile));
        // From here on the menu takes its title from aTools, so a text set on the action shows as
        // the menu's title.
        aTools->setMenu(mTools);
        mFile->addAction(aTools);
        miOptions = Named(this, "miOptions", mTools->addAction(QStringLiteral("options")));
    }
    QLabel* lblDirect;
    QGroupBox* pnl;
    QLabel* lblNested;
    QPushButton* btnOK;
    QLineEdit* edName;
    QTabWidget* tabs;
    QWidget* tsFirst;
    QAction* aSave;
    QAction* aTools;
    QMenuBar* menu;
    QMenu* mFile;
    QAction* miOpen;
    QMenu* mTools;
    QAction* miOptions;
};

class TfrmNested : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmNested(QWidget* owner) : TfrmIBSFrame(owner) {
        setObjectName(QStringLiteral("frmNested"));
        btnInner = new QPushButton(QStringLiteral("inner"), this);
        btnInner->setObjectName(QStringLiteral("btnInner"));
        // A direct child of the frame, but not of the window the frame is placed on.
        lblInner = new QLabel(QStringLiteral("inner label"), this);
        lblInner->setObjectName(QStringLiteral("lblInner"));
    }
    QPushButton* btnInner;
    QLabel* lblInner;
};

class FormTranslation : public WidgetTest {};

TEST_F(FormTranslation, KeysOfOwnerControlsActionsAndMenusAreApplied) {
    Language(QStringLiteral(
        "TfrmAbout.Caption='About Keldara'\n"
        "TfrmAbout.lblDirect.Caption='Direct label'\n"
        "TfrmAbout.lblNested.Caption='Nested label'\n"
        "TfrmAbout.pnl.Caption='Panel'\n"
        "TfrmAbout.btnOK.Caption='Fine'\n"
        "TfrmAbout.btnOK.Hint='Closes the window'\n"
        "TfrmAbout.edName.Text='Name here'\n"
        "TfrmAbout.tsFirst.Caption='First page'\n"
        "TfrmAbout.aSave.Caption='Save'\n"
        "TfrmAbout.aTools.Caption='Tools'\n"
        "TfrmAbout.mFile.Caption='File'\n"
        "TfrmAbout.miOpen.Caption='Open...'\n"
        "TfrmAbout.mTools.Caption='never used'\n"
        "TfrmAbout.miOptions.Caption='Options'\n"));
    std::unique_ptr<TfrmAbout> f(KLR_CreateForm<TfrmAbout>());
    EXPECT_EQ(f->windowTitle(), "About Keldara");
    EXPECT_EQ(f->lblDirect->text(), "Direct label");
    EXPECT_EQ(f->lblNested->text(), "nested") << "a label that is no direct child keeps its text";
    EXPECT_EQ(f->pnl->title(), "Panel");
    EXPECT_EQ(f->btnOK->text(), "Fine");
    EXPECT_EQ(f->btnOK->toolTip(), "Closes the window");
    EXPECT_EQ(f->edName->text(), "Name here");
    // The caption key of a page ends up on its tab, as the page widget shows no text itself.
    EXPECT_EQ(f->tabs->tabText(0), "First page");
    EXPECT_EQ(f->aSave->text(), "Save");
    EXPECT_EQ(f->aTools->text(), "Tools");
    EXPECT_EQ(f->mFile->title(), "File");
    EXPECT_EQ(f->miOpen->text(), "Open...");
    EXPECT_EQ(f->mTools->title(), "Tools") << "an item bound to an action shows the action's text, not its own key";
    EXPECT_EQ(f->miOptions->text(), "Options") << "but its sub-items are";
}

TEST_F(FormTranslation, EmptyOrMissingTextsKeepTheBuiltInOnes) {
    // Two ways to be empty: nothing after the equals sign, and a pair of quotes with nothing
    // between them. Neither may blank a caption.
    Language(QStringLiteral("TfrmAbout.btnOK.Caption=\nTfrmAbout.Caption=''\n"));
    std::unique_ptr<TfrmAbout> f(KLR_CreateForm<TfrmAbout>());
    EXPECT_EQ(f->btnOK->text(), "OK");
    EXPECT_EQ(f->windowTitle(), "About");
    // This label has no key at all.
    EXPECT_EQ(f->lblDirect->text(), "direct");
}

TEST_F(FormTranslation, ReferencesAndCaseFollowTheLanguageFile) {
    // The second key is written in a different case and its value has no quotes, which makes it a
    // reference: btnOK leads to text.general.ok and from there to "Okay".
    Language(QStringLiteral("text.general.ok='Okay'\ntfrmabout.BTNOK.caption=text.general.ok\n"));
    std::unique_ptr<TfrmAbout> f(KLR_CreateForm<TfrmAbout>());
    EXPECT_EQ(f->btnOK->text(), "Okay");
}

TEST_F(FormTranslation, AFrameOnAWindowIsTranslatedUnderItsOwnClass) {
    // The last key joins the class of the window with the name of a button on the frame. It has no
    // effect while the frame is created and comes into play when the window is translated again.
    Language(QStringLiteral("TfrmNested.btnInner.Caption='Inner'\nTfrmNested.lblInner.Caption='Inner label'\n"
                            "TfrmAbout.btnInner.Caption='Window key'\n"));
    std::unique_ptr<TfrmAbout> f(KLR_CreateForm<TfrmAbout>());
    // Created after the window was translated, so only the frame's own keys have been applied so
    // far. The window owns it, hence the plain pointer.
    TfrmNested* frame = KLR_CreateForm<TfrmNested>(f.get());
    EXPECT_EQ(frame->btnInner->text(), "Inner");
    EXPECT_EQ(frame->lblInner->text(), "Inner label") << "a frame's own label is its direct child";
    // The window translated again reaches the frame's controls with the window's keys
    f->tvFormLanguage()->Execute();
    // The later pass wins: the window's key replaces the text that the frame's own key had set.
    EXPECT_EQ(frame->btnInner->text(), "Window key");
    EXPECT_EQ(frame->lblInner->text(), "Inner label") << "no window key for it: the text stays";
}

TEST_F(FormTranslation, FactoryExecuteTranslatesEveryOpenWindowAgain) {
    Language(QStringLiteral("TfrmAbout.btnOK.Caption='Fine'\n"));
    std::unique_ptr<TfrmAbout> f(KLR_CreateForm<TfrmAbout>());
    // Moves the caption away from its translation; otherwise the check could not tell a second
    // pass from the first.
    f->btnOK->setText(QStringLiteral("changed"));
    // The test names no window here: the factory finds the open ones itself.
    factory->Execute();
    EXPECT_EQ(f->btnOK->text(), "Fine");
}

#include "tst_translation.moc"
