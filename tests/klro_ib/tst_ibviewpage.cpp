// The view page: its column grid (add, delete, move, rename), the description pane and its
// setting, the source memo, and what the page leaves alone (drops, an object of another kind).
// Columns that other objects depend on are covered on the server.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "IBObjectPagesSupport.h"
#include "IBTypesSupport.h"
#include "WidgetFixture.h"
#include "fIBEditorViewFrame.h"
#include "tvSettings.h"
#include "uEditorDropTexts.h"
#include "uIBEditorMasks.h"
#include "uIBSField.h"
#include "uIBSView.h"
#include "uIBSourcePage.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

#include "KlrQStringPrint.h"

using namespace ibpages;
using namespace ibtypes;

namespace {

// Types the text key by key, letters outside ASCII included
void Type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // The key code stays unknown and the character travels in the event's text, which is what
        // a text widget inserts. That way letters such as ö and ß need no key of their own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// The tests run in a fixed pattern: Make builds the page, Loaded or the test itself builds the
// view, and Show attaches the view and fills the page. The page works on the view's own objects,
// so effects are checked on both sides.
class IBViewPage : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The settings have to be declared before Make, because the page takes the state of the
        // description pane from them when it is built.
        settings->Declare({SettingKey("ViewEditor", 0, 3640), SettingValue("ViewEditorShowColumnDescription", 3640, 3641, "1"),
                           SettingKey("TableEditor", 0, 81), SettingValue("TableEditorColorGrid1", 81, 77, "$00FFFFFF"),
                           SettingValue("TableEditorColorGrid2", 81, 78, "$00E0FFFF"),
                           SettingValue("TableEditorColorGrid3", 81, 87, "clNavy")});
    }
    void TearDown() override {
        // The page points to the view and is therefore released first, and both go before the base
        // class takes down the environment they use.
        page.reset();
        view.reset();
        WidgetTest::TearDown();
    }
    void Make() {
        page = MakePage<TfrmIBEditorViewFrame>(&owner, schema.get(), GUIEditorPage::View);
        // An ASSERT in a helper leaves only the helper. The calling test goes on, so a failure
        // here is followed by others.
        ASSERT_NE(page, nullptr);
    }
    // A view as loaded from the catalogue, with its columns and their descriptions
    void Loaded(const QStringList& columns, const QString& source = QStringLiteral("SELECT A, B, C\nFROM T")) {
        view = std::make_unique<TIBSView>();
        view->SetSchema(schema.get());
        view->New();
        view->SetName(QStringLiteral("V_ITEMS"));
        for (const QString& name : columns) {
            auto* f = new TIBSField;
            // The name and description are set between Loading and Loaded, so the column counts as
            // unchanged. Otherwise the tests for a clean view would fail from the start.
            f->Loading();
            f->SetRelation(view.get());
            f->SetName(name);
            f->SetDescription(QStringLiteral("about ") + name);
            f->Loaded();
            // The column is handed over as a plain pointer and no copy is kept here, so from now
            // on the view is responsible for it.
            view->AddColumn(f);
        }
        view->SetViewSource(KStringList(source.split(u'\n')));
        // Made as a new view so that its columns are not read; loaded from here on
        view->Loading();
        view->Loaded();
    }
    void Show() {
        page->AttachObject(view.get());
        page->ObjectToGUI();
        // A view without columns stays disabled here, so tests that start with an empty new view
        // call EnableGUI themselves.
        if (view && view->GetColumns()->Count() > 0) page->EnableGUI();
        // Work the page has put off as posted events is done before the test looks at it.
        QCoreApplication::sendPostedEvents();
    }
    QStringList Names() {
        QStringList out;
        // Column 0 of the model is the running number and column 1 the name.
        for (int r = 0; r < page->ColumnModel->rowCount(); ++r) out << page->ColumnModel->index(r, 1).data().toString();
        return out;
    }
    void FocusGrid() {
        owner.show();
        QApplication::setActiveWindow(&owner);
        // A widget gets the focus only in a shown and active window, and the window system may
        // grant it late, hence the wait. AddColumn behaves differently with and without the focus.
        page->tsgView->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->tsgView->hasFocus(); }));
    }

    SchemaPtr schema = Schema();
    // The page is a child of this widget and is also held by a unique_ptr. Members are destroyed
    // in reverse order, so the page goes first and is not deleted a second time by its parent.
    QWidget owner;
    std::unique_ptr<TIBSView> view;
    std::unique_ptr<TfrmIBEditorViewFrame> page;
};

TEST_F(IBViewPage, ANewViewWithoutColumnsOpensWithAnEmptyDisabledGrid) {
    Make();
    view = std::make_unique<TIBSView>();
    view->SetSchema(schema.get());
    view->New();
    view->SetName(QStringLiteral("V_NEW"));
    page->AttachObject(view.get());
    EXPECT_FALSE(page->tsgView->isEnabled());
    EXPECT_FALSE(page->memView->isEnabled()) << "the page is disabled until the window enables it";
    EXPECT_FALSE(page->aColumnAdd->isEnabled());
    page->ObjectToGUI();
    EXPECT_EQ(page->ColumnModel->rowCount(), 0);
    // Enabling switches on the source memo and the command for adding, so a first column can be
    // made. The grid depends on the columns as well and stays off.
    page->EnableGUI();
    EXPECT_TRUE(page->memView->isEnabled());
    EXPECT_TRUE(page->aColumnAdd->isEnabled());
    EXPECT_FALSE(page->tsgView->isEnabled()) << "no columns: the grid stays off";
    EXPECT_EQ(page->GetToolbar(), page->tbarButtons);
    EXPECT_EQ(page->GetSourceMemo(), page->memView);

    // Without a view nothing is shown and the commands do nothing
    page->AttachObject(nullptr);
    // Filling the page without a view has to empty the memo, or the source of the view shown
    // before would remain.
    page->ObjectToGUI();
    EXPECT_TRUE(page->memView->text().isEmpty());
    EXPECT_FALSE(page->memView->isEnabled());
    page->AddColumn();
    page->DeleteColumn();
    page->MoveColumn(true);
    EXPECT_EQ(page->ColumnModel->rowCount(), 0);
    // A column is an object of another kind. The page refuses it with a cast error when it is
    // attached, not later when it is shown.
    auto other = std::make_unique<TIBSField>();
    EXPECT_THROW(page->AttachObject(other.get()), EIntfCastError);
}

TEST_F(IBViewPage, ShowsColumnsAndSourceAndLeavesTheViewClean) {
    Make();
    Loaded({"A", "B", "C"});
    Show();
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C"}));
    // The numbers shown start at 1, so the third row reads 3. This column is read-only, as the
    // flags below show, and the name can be edited.
    EXPECT_EQ(page->ColumnModel->index(2, 0).data().toInt(), 3);
    EXPECT_EQ(page->ColumnModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Column Name"));
    EXPECT_FALSE(page->ColumnModel->flags(page->ColumnModel->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(page->ColumnModel->flags(page->ColumnModel->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(page->memView->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("SELECT A, B, C\nFROM T"))
        << "no empty last line";
    EXPECT_TRUE(page->tsgView->isEnabled());
    // Odd and even data rows in the two colours, from the name column on
    EXPECT_EQ(page->ColumnModel->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xFF));
    // The setting holds blue first: $00E0FFFF means blue E0, green FF and red FF, which is
    // QColor(0xFF, 0xFF, 0xE0).
    EXPECT_EQ(page->ColumnModel->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xE0));
    // Late change signals from filling the memo would arrive here. The view still has to be clean,
    // or merely opening it would ask for a save.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->IsClean());

    // Source edits reach the view
    page->memView->setText(QStringLiteral("SELECT A, B, C FROM T WHERE A > 0"));
    QCoreApplication::processEvents();
    // The text is trimmed because a string list ends its last line with a line break.
    EXPECT_EQ(view->GetViewSource()->Text().trimmed(), QStringLiteral("SELECT A, B, C FROM T WHERE A > 0"));
    EXPECT_TRUE(view->IsChanged());
    // Lines and positions count from 0, so this selects the word SELECT. Either comment style is
    // accepted below, as the point is that the command's edit reaches the view like a typed one.
    page->memView->setSelection(0, 0, 0, 6);
    page->CommentSourceText();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->GetViewSource()->Text().contains(QStringLiteral("/*")) ||
                view->GetViewSource()->Text().contains(QStringLiteral("--")));
}

TEST_F(IBViewPage, AddingAppendsOrInsertsAfterTheFocusedRow) {
    Make();
    Loaded({"A", "B", "C"});
    Show();
    // Not focused: appended
    page->AddColumn();
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C", ""}));
    // The new row becomes current with its name cell, so the user can type at once and tests can
    // write through currentIndex.
    EXPECT_EQ(page->tsgView->currentIndex().row(), 3);
    EXPECT_EQ(page->tsgView->currentIndex().column(), 1) << "the name";
    auto* added = page->ColumnModel->Column(3);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->IsNew());
    // The cast turns the view into the same interface type that GetRelation returns, so that the
    // two pointers are comparable.
    EXPECT_EQ(dynamic_cast<TIBSField*>(added->GetImplementor())->GetRelation(), static_cast<IKLR_Relation*>(view.get()));
    page->ColumnModel->setData(page->ColumnModel->index(3, 1), QStringLiteral("D"), Qt::EditRole);
    EXPECT_EQ(added->GetName(), QStringLiteral("D"));

    // Focused on the second row: the new column is the third
    FocusGrid();
    page->tsgView->setCurrentIndex(page->ColumnModel->index(1, 1));
    // With the grid focused on row index 1, the column goes in at index 2 and the later ones move
    // down: A, B, E, C, D.
    page->AddColumn();
    EXPECT_EQ(page->tsgView->currentIndex().row(), 2);
    page->ColumnModel->setData(page->ColumnModel->index(2, 1), QStringLiteral("E"), Qt::EditRole);
    EXPECT_EQ(Names(), (QStringList{"A", "B", "E", "C", "D"}));
    EXPECT_EQ(view->GetColumns()->Get(2)->GetName(), QStringLiteral("E")) << "the view's own order";

    // The editor window's first page is shown for the new column
    QTabWidget tabs;
    auto* first = new QWidget;
    tabs.addTab(first, QStringLiteral("View"));
    tabs.addTab(new QWidget, QStringLiteral("DDL"));
    auto inTab = MakePage<TfrmIBEditorViewFrame>(first, schema.get(), GUIEditorPage::View);
    tabs.setCurrentIndex(1);
    inTab->AttachObject(view.get());
    inTab->ObjectToGUI();
    inTab->AddColumn();
    EXPECT_EQ(tabs.currentIndex(), 0);
}

TEST_F(IBViewPage, DeletingAndMovingColumns) {
    Make();
    view = std::make_unique<TIBSView>();
    view->SetSchema(schema.get());
    view->New();
    view->SetName(QStringLiteral("V_NEW"));
    Show();
    // The view has no columns yet, so Show left the page disabled and AddColumn would not be
    // available.
    page->EnableGUI();
    for (const char* n : {"A", "B", "C"}) {
        page->AddColumn();
        page->ColumnModel->setData(page->tsgView->currentIndex(), QLatin1String(n), Qt::EditRole);
    }
    EXPECT_TRUE(page->tsgView->isEnabled());
    // Moves: not past the ends, the moved row current and selected
    page->tsgView->setCurrentIndex(page->ColumnModel->index(0, 1));
    page->MoveColumn(true);
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C"}));
    page->MoveColumn(false);
    EXPECT_EQ(Names(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(page->tsgView->currentIndex().row(), 1);
    EXPECT_TRUE(page->tsgView->selectionModel()->isRowSelected(1));
    EXPECT_FALSE(page->tsgView->selectionModel()->isRowSelected(0));
    // C is last and cannot go further down. Moved up once it changes places with A, giving B, C, A
    // with row 1 current.
    page->tsgView->setCurrentIndex(page->ColumnModel->index(2, 1));
    page->MoveColumn(false);
    EXPECT_EQ(Names(), (QStringList{"B", "A", "C"}));
    page->MoveColumn(true);
    EXPECT_EQ(Names(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(page->tsgView->currentIndex().row(), 1);

    // New columns go without a question; the last one disables the grid
    page->DeleteColumn();
    EXPECT_EQ(Names(), (QStringList{"B", "A"}));
    EXPECT_EQ(page->tsgView->currentIndex().row(), 1);
    page->DeleteColumn();
    page->DeleteColumn();
    EXPECT_EQ(page->ColumnModel->rowCount(), 0);
    EXPECT_FALSE(page->tsgView->isEnabled());
    // No question may have been asked, because columns that are new exist on no server yet and
    // nothing can depend on them.
    EXPECT_EQ(prompter.Count(), 0);
    page->DeleteColumn();  // nothing left: nothing happens

    // Two new columns not named yet: the current one goes, not the first of that name
    page->AddColumn();
    page->AddColumn();
    // Both pointers are taken before the deletion, since two empty names cannot tell the columns
    // apart. The deleted one is compared afterwards but must not be used.
    IKLR_Column* second = page->ColumnModel->Column(1);
    IKLR_Column* first = page->ColumnModel->Column(0);
    EXPECT_EQ(page->tsgView->currentIndex().row(), 1);
    page->DeleteColumn();
    ASSERT_EQ(page->ColumnModel->rowCount(), 1);
    EXPECT_EQ(page->ColumnModel->Column(0), first);
    EXPECT_NE(page->ColumnModel->Column(0), second);
}

TEST_F(IBViewPage, NameCellsTakeTheIdentifierMask) {
    // The dialect decides on upper case and the ODS on the length. Blanks and quotes are dropped
    // while typing. In the last case 36 characters are typed and 31 kept: 26 letters and the
    // digits 0 to 4.
    const struct {
        TDialect dialect;
        TODS ods;
        const char* mask;
        const char* typed;
        const char* kept;
    } cases[] = {
        {d3, ods112, "maskIB7Identifier63", "my col'umn x", "mycolumnx"},
        {d1, ods112, "maskIB7Identifier63Upper", "my col", "MYCOL"},
        {d3, ods10, "maskIB6Identifier31", "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The schema is replaced before the page is made, because the mask follows from its
        // dialect and ODS.
        schema = Schema(v75, c.dialect, c.ods);
        Make();
        EXPECT_EQ(page->NameMask(), QLatin1String(c.mask));
        Loaded({"A"});
        Show();
        page->AddColumn();
        const QModelIndex cell = page->tsgView->currentIndex();
        page->tsgView->edit(cell);
        auto* editor = page->tsgView->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Real key events are needed here, as the mask works on typed input.
        QTest::keyClicks(editor, QLatin1String(c.typed));
        EXPECT_EQ(editor->text(), QLatin1String(c.kept));
        // The cell editor is still open and its text is not in the model yet. BeforeSave closes
        // it, so a save in the middle of an edit does not lose the name.
        page->BeforeSave();
        EXPECT_EQ(page->ColumnModel->Column(1)->GetName(), QLatin1String(c.kept)) << "the save ends the edit";
        // The page and the view point to this round's schema, so they are released before the next
        // round replaces it.
        page.reset();
        view.reset();
    }
}

TEST_F(IBViewPage, DescriptionPaneShowsTheCurrentColumnAndStoresOnlyTypedText) {
    Make();
    Loaded({"A", "B"});
    Show();
    page->tsgView->setCurrentIndex(page->ColumnModel->index(1, 1));
    EXPECT_EQ(page->memFieldDescription->toPlainText(), QStringLiteral("about B"));
    // Moving to another row fills the pane in the same way, without typing. If such a text were
    // stored, looking through the columns would already change the view.
    page->memFieldDescription->setPlainText(QStringLiteral("set while not focused"));
    EXPECT_EQ(dynamic_cast<TIBSField*>(page->ColumnModel->Column(1)->GetImplementor())->GetDescription(), QStringLiteral("about B"));
    EXPECT_TRUE(view->IsClean());

    owner.show();
    QApplication::setActiveWindow(&owner);
    page->memFieldDescription->setFocus();
    // From here on the pane has the focus and its changes count as typed by the user.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->memFieldDescription->hasFocus(); }));
    page->memFieldDescription->selectAll();
    Type(page->memFieldDescription, QString::fromUtf8("Größe"));
    EXPECT_EQ(dynamic_cast<TIBSField*>(page->ColumnModel->Column(1)->GetImplementor())->GetDescription(), QString::fromUtf8("Größe"));
    page->tsgView->setCurrentIndex(page->ColumnModel->index(0, 1));
    // The typed text went to B alone: A still has its own description.
    EXPECT_EQ(page->memFieldDescription->toPlainText(), QStringLiteral("about A"));

    // The toggle hides and shows the pane and writes the setting
    EXPECT_TRUE(page->btnColumnDescription->isChecked());
    page->btnColumnDescription->trigger();
    EXPECT_FALSE(page->pnlColumnDescription->isVisible());
    EXPECT_EQ(Settings().SettingByName(QStringLiteral("ViewEditorShowColumnDescription")).AsInteger(), 0);
    page->btnColumnDescription->trigger();
    // The pane can only count as visible because the owner window was shown further up.
    EXPECT_TRUE(page->pnlColumnDescription->isVisible());
    EXPECT_EQ(page->splitDescription->indexOf(page->pnlColumnDescription), 1) << "back at the bottom";
    EXPECT_EQ(Settings().SettingByName(QStringLiteral("ViewEditorShowColumnDescription")).AsInteger(), 1);
}

TEST_F(IBViewPage, TheDescriptionSettingAtZeroStartsThePaneHidden) {
    // The setting is changed before Make, as the page reads it when it is built.
    Settings().SettingByName(QStringLiteral("ViewEditorShowColumnDescription")).SetAsInteger(0);
    Make();
    // A child of a hidden window is never visible, so without showing the owner the last check
    // would pass for the wrong reason.
    owner.show();
    EXPECT_FALSE(page->btnColumnDescription->isChecked());
    EXPECT_FALSE(page->pnlColumnDescription->isVisible());
}

TEST_F(IBViewPage, SourceMemoCaretPlusTwoAndDropsLeftToTheMemo) {
    Make();
    Loaded({"A"}, QStringLiteral("SELECT A\nFROM T\nWHERE A > 1"));
    Show();
    QStatusBar bar;
    // The caret position is written to a label of the status bar, so the bar needs one before it
    // is given to the page.
    bar.addWidget(new QLabel);
    page->SetStatusBar(&bar);
    page->memView->setCursorPosition(2, 4);
    page->SourceMemoLinkForTests()->ShowCaret();
    EXPECT_EQ(bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(0)->text(), QStringLiteral("  4:   4")) << "line 2 shows as 4";

    // The data looks like a drag of the name A from the object list, which is the kind of drop
    // that could lead to a menu.
    TEditorDragMimeData payload;
    payload.SourceTag = KLR_DRAGSOURCE_OBJECTLIST;
    payload.Captions = {QStringLiteral("A")};
    bool asked = false;
    // The hook takes the place of the drop menu and records that it was asked, so the test does
    // not stop at an open menu.
    page->SourceMemoLinkForTests()->ChooseDropAction = [&](const QPoint&) {
        asked = true;
        return TIBDropAction::Variables;
    };
    // The result false means that the link has not handled the drop and leaves it to the memo's
    // own handling.
    EXPECT_FALSE(page->SourceMemoLinkForTests()->HandleDrop(&payload, QPoint(1, 1)));
    EXPECT_FALSE(asked) << "no drop menu on the view's source";
}

}  // namespace
