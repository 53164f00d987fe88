// The gallery's scenes of the shell's tools: the about box, the multi-level clipboard docked with
// three items, the tool options dialog with three tools, and a row of glyph controls in every
// state.
#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include "DockPanel.h"
#include "ZVCbRb.h"
#include "fAbout.h"
#include "fClipboard.h"
#include "fListExternalTools.h"
#include "fMain.h"
#include "uExternalTools.h"
#include "uModuleManager.h"
#include "uShellTools.h"
#include "uTvScroller.h"

using TGallerySave = std::function<bool(QWidget*, const QString&, bool)>;
using TGalleryMain = std::function<TfrmMain*()>;

// Shows the box without a parent and brings the credits to a fixed position, so that the picture
// does not depend on how long the window has been open.
bool AboutScene(const QString& dir, const TGallerySave& save) {
    auto* about = KLR_CreateForm<TfrmAbout>(nullptr);
    about->move(200, 150);
    about->show();
    // Some credits risen into view
    about->scroller->SetScrollInterval(60000);
    // With the long interval set above, the scroller's own timer adds no steps meanwhile. The
    // number of steps follows the line height, for example 144 at a height of 16, so the credits
    // rise equally far in any font.
    for (int i = 0; i < about->scroller->LineHeight() * 9; ++i) about->scroller->Step();
    const bool ok = save(about, dir + QStringLiteral("/about.png"), false);
    delete about;
    return ok;
}

// The scene takes over the window that shownMain returns and deletes it at the end. If the action
// opens no clipboard window, no picture is taken and the result is false.
bool ClipboardScene(const QString& dir, const TGallerySave& save, const TGalleryMain& shownMain) {
    TfrmMain* main = shownMain();
    main->aToolsMultilevelClipboard->trigger();
    TfrmClipboard* clipboard = KLR_ClipboardWindow();
    bool ok = clipboard != nullptr;
    if (clipboard) {
        // Docked first and then sized through the panel, since the panel sets the width of a
        // docked form.
        DockFormToPanel(main->dockRight, clipboard);
        main->dockRight->SetSize(360);
        QClipboard* system = QGuiApplication::clipboard();
        // Each setText replaces the system clipboard's content, so the window must already be open
        // to collect all three. The texts differ on purpose: CR LF line breaks, a single line, and
        // umlauts with both kinds of quotes.
        system->setText(QStringLiteral("SELECT CUST_NO, CUSTOMER\r\n  FROM CUSTOMER\r\n WHERE COUNTRY = 'Deutschland'"));
        system->setText(QStringLiteral("UPDATE EMPLOYEE SET SALARY = SALARY * 1.05 WHERE DEPT_NO = '600'"));
        system->setText(QStringLiteral("-- Grüße: 'quoted' \"names\"\nCOMMIT"));
        // The middle one of three items, which is the UPDATE statement whether new items are added
        // at the top or at the bottom.
        clipboard->lvClipItems->setCurrentItem(clipboard->lvClipItems->topLevelItem(1));
        ok = save(main, dir + QStringLiteral("/clipboard.png"), true);
        // Deleted while the main window whose panel holds it still exists.
        delete clipboard;
    }
    MM_UnloadModules();
    delete main;
    return ok;
}

bool ToolOptionsScene(const QString& dir, const TGallerySave& save, const TGalleryMain& shownMain) {
    TfrmMain* main = shownMain();
    // One manager is shared by the whole program, so tools added here would show up in later
    // scenes. That is why the loop near the end deletes the first tool until none is left.
    TExternalToolsManager* tools = TExternalToolsManager::Instance();
    // The third row covers the awkward cases: a caption with an umlaut, a path with a space and a
    // quoted parameter. The umlaut is the reason for reading the texts with fromUtf8 below.
    const struct {
        const char *caption, *application, *parameters;
    } rows[] = {{"Compare Scripts", "/usr/bin/meld", "old.sql new.sql"},
                {"Server Log", "/usr/bin/less", "/var/log/firebird/firebird.log"},
                {"Notizen \u00fcber Tabellen", "/opt/my tools/notes.sh", "--db \"employee db\""}};
    for (const auto& r : rows) {
        auto tool = tools->NewTool();
        tool->Caption = QString::fromUtf8(r.caption);
        tool->Application = QString::fromUtf8(r.application);
        tool->CommandLine = QString::fromUtf8(r.parameters);
        // The manager takes ownership, so tool must not be used after this call.
        tools->AddTool(std::move(tool));
    }
    auto* dialog = KLR_CreateForm<TfrmListExternalTools>(main);
    // Centres the dialog on the main window. With the window's centre at (519, 339) and a dialog
    // of 400 by 300, whose own centre is (199, 149), the dialog moves to (320, 190).
    dialog->move(main->geometry().center() - dialog->rect().center());
    dialog->lbTools->setCurrentRow(1);
    dialog->show();
    dialog->raise();
    bool ok = save(dialog, dir + QStringLiteral("/tooloptions.png"), true);
    delete dialog;
    // The Tools menu with the tools at its end
    main->miTools->popup(main->mapToGlobal(QPoint(120, 24)));
    // The menu itself is saved here, not the main window, so the picture holds nothing but the
    // menu.
    ok &= save(main->miTools, dir + QStringLiteral("/toolsmenu.png"), false);
    // Closed before the tools that it lists are deleted.
    main->miTools->hide();
    while (tools->GetCount() > 0) tools->DeleteTool(tools->GetTool(0));
    MM_UnloadModules();
    delete main;
    return ok;
}

// Lays out one control per state in a grid. The controls are all children of the form or of a
// widget on it, so deleting the form at the end frees them.
bool GlyphScene(const QString& dir, const TGallerySave& save) {
    auto* form = new QWidget;
    form->setWindowTitle(QStringLiteral("Glyph check boxes and radio buttons"));
    form->setGeometry(100, 100, 560, 190);
    auto* host = new TZVCbRbHost(form);
    auto* grid = new QGridLayout(form);
    // Builds a box, lets setUp bring it into its state and places it in the grid. The fixed width
    // of 150 is what makes the long caption in the third row too long for its box.
    auto check = [&](const QString& caption, int row, int column, const std::function<void(TZVCheckBox*)>& setUp) {
        auto* box = new TZVCheckBox(form);
        box->SetHost(host);
        box->SetCaption(caption);
        box->setFixedSize(150, 17);
        setUp(box);
        grid->addWidget(box, row, column);
        return box;
    };
    check(QStringLiteral("Unchecked"), 0, 0, [](TZVCheckBox*) {});
    check(QStringLiteral("Checked"), 0, 1, [](TZVCheckBox* b) { b->SetChecked(true); });
    check(QStringLiteral("Grayed"), 0, 2, [](TZVCheckBox* b) {
        // The third state is allowed before it is set.
        b->SetAllowGrayed(true);
        b->SetState(cbGrayed);
    });
    check(QStringLiteral("Disabled, checked"), 1, 0, [](TZVCheckBox* b) {
        b->SetChecked(true);
        b->setEnabled(false);
    });
    check(QStringLiteral("Read-only"), 1, 1, [](TZVCheckBox* b) {
        b->SetChecked(true);
        b->SetReadOnly(true);
    });
    check(QStringLiteral("Glyph at the right"), 1, 2, [](TZVCheckBox* b) { b->SetAlignment(Qt::AlignRight); });
    // The one box whose pointer is kept, because it can receive the focus only after the form has
    // been shown.
    TZVCheckBox* focused = check(QStringLiteral("Focused"), 2, 0, [](TZVCheckBox*) {});
    check(QStringLiteral("A caption far too long for its box"), 2, 1, [](TZVCheckBox*) {});
    check(QStringLiteral("Umlaute: \u00e4\u00f6\u00fc"), 2, 2, [](TZVCheckBox*) {});
    // The radio buttons get a parent of their own, which spans the grid's three columns. Its
    // margins are zero to keep the buttons in line with the boxes above.
    auto* radios = new QWidget(form);
    auto* radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    const char* captions[] = {"Radio one", "Radio two", "Disabled radio"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new TZVRadioButton(radios);
        r->SetHost(host);
        r->SetCaption(QLatin1String(captions[i]));
        r->setFixedSize(150, 17);
        if (i == 1) r->SetChecked(true);
        if (i == 2) r->setEnabled(false);
        radioRow->addWidget(r);
    }
    grid->addWidget(radios, 3, 0, 1, 3);
    // Built without the helper, because the helper gives each box the shared host.
    auto* hostless = new TZVCheckBox(form);
    hostless->SetCaption(QStringLiteral("Without a host"));
    hostless->setFixedSize(150, 17);
    grid->addWidget(hostless, 4, 0);
    form->show();
    // The focus is drawn only in the active window, so the form is activated before the box gets
    // the focus.
    QApplication::setActiveWindow(form);
    focused->setFocus();
    const bool ok = save(form, dir + QStringLiteral("/glyphs.png"), true);
    delete form;
    return ok;
}
