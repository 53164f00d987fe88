// The diagram widgets offscreen, driven with mouse and key events: drops from the tree's drag
// payload, links drawn from field to field and their popup, fields checked in the boxes, the
// columns pane's cells typed, boxes moved, text set into the builder and parse errors, the tabs
// of nested queries, and a long run of edits that must not leave objects behind.
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "VQBCases.h"
#include "VQBTestMetadata.h"
#include "uVQBDiagram.h"
#include "uVQBParser.h"

namespace {

// Upper limit in milliseconds for the waits below. qWaitFor returns as soon as its condition
// holds, so the long limit costs time only when a test is about to fail.
constexpr int kWait = 20000;

// Typed key by key; characters without a key of their own (non-ASCII letters) come as text
void KeyText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
            continue;
        }
        // A line edit inserts the text an event carries, so key code 0 is enough here. The release
        // follows to keep the pairs complete, as keyClicks does for the ASCII characters.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Gives each test a diagram in a shown window. The helpers send events to the page in front and
// the tests then read the statement and the model. Sources are named by their index in
// Model().Sources, which is the order they were dropped in.
class VQBDiagramWidget : public ::testing::Test {
protected:
    void SetUp() override { Make("Firebird"); }
    // The window goes while everything the diagram points to is still alive. Its signal handlers
    // append to updates and errors, which are declared after host and would otherwise be destroyed
    // before it.
    void TearDown() override { host.reset(); }

    void Make(const char* dialect) {
        // A test may call Make again for another dialect. The old window has to go first, because
        // its diagram holds plain pointers to the syntax, provider and container replaced next.
        // The updates and errors collected so far are kept.
        host.reset();
        syntax = vqbtest::Dialect(QString::fromLatin1(dialect));
        provider = std::make_unique<vqbtest::TTestMetadataProvider>(vqbtest::ShopObjects(), *syntax);
        container = std::make_unique<TVQBMetadataContainer>();
        container->Refresh(*provider);
        host = std::make_unique<QWidget>();
        host->resize(1200, 900);
        auto* lay = new QVBoxLayout(host.get());
        // Owned by host through the Qt parent, so the plain pointer is good until host is reset.
        diagram = new TVQBDiagram(host.get());
        lay->addWidget(diagram);
        diagram->Generator() = vqbtest::OneLine();
        diagram->SetSyntaxProvider(syntax.get());
        diagram->SetMetadata(container.get(), provider.get());
        QObject::connect(diagram, &TVQBDiagram::SQLUpdated, [this](const QString& s) { updates << s; });
        QObject::connect(diagram, &TVQBDiagram::SQLError, [this](const QString& m, const QString& t, int l, int c) {
            errors << QStringLiteral("%1|%2|%3|%4").arg(m, t).arg(l).arg(c);
        });
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // The tab in front, so Canvas, Grid and Box change their meaning when a nested query's tab is
    // opened. Model does not: it goes through the diagram's query and not through the page.
    TVQBQueryPage* Page() const { return qobject_cast<TVQBQueryPage*>(diagram->Tabs()->currentWidget()); }
    TVQBDiagramCanvas* Canvas() const { return Page()->Canvas(); }
    TVQBColumnsGrid* Grid() const { return Page()->Grid(); }
    TVQBMetadataObject* Object(const char* name) const { return container->Find(QString::fromUtf8(name)); }
    const TVQBSelect& Model() const { return diagram->Query().Select(); }

    // A drag from the tree dropped at the point, as the platform delivers it
    void Drop(const std::vector<const char*>& names, const QPoint& at) {
        std::vector<TVQBMetadataObject*> objects;
        for (const char* n : names) objects.push_back(Object(n));
        // Taken before the drop, because the wait at the end expects exactly one more source per
        // name.
        const size_t before = Model().Sources.size();
        // The events only borrow the payload, so it has to outlive all three of them; its objects
        // belong to the container.
        TMetadataDragObject payload(objects);
        QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at + QPoint(1, 1), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &move);
        // An accepted enter is not enough: the platform would not deliver a drop after a refused
        // move, so both are asserted before the drop is sent by hand.
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &drop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources.size() == before + names.size(); }, kWait));
    }

    // The tests ask for the box again after an edit instead of keeping the pointer, since an edit
    // can build the view again.
    TVQBSourceBox* Box(int source) const { return Canvas()->BoxOf(source); }
    // A point on the field's name, right of its check box, so that a press there starts a link and
    // does not toggle the field. The field must be among the rows that fit into the box: Rows
    // holds no others and the index is not checked.
    QPoint RowPoint(int source, const QString& field) const {
        TVQBSourceBox* b = Box(source);
        const TVQBBoxGeometry g = b->Geometry();
        return QPoint(g.Rows[size_t(b->RowOf(field))].left() + 40, g.Rows[size_t(b->RowOf(field))].center().y());
    }
    // Toggles, so a second click on the same field takes its column out again. The tests read the
    // statement straight after it, without a wait.
    void ClickCheck(int source, const QString& field) {
        TVQBSourceBox* b = Box(source);
        const QPoint p = b->Geometry().CheckBox(b->RowOf(field)).center();
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, p);
    }
    // Both points are taken before the press. The move to the middle makes it a drag, and the
    // second one puts the pointer on the target row before the release. The link keeps the
    // direction drawn: fromField becomes its left side.
    void DragLink(int from, const QString& fromField, int to, const QString& toField) {
        const QPoint a = RowPoint(from, fromField), b = RowPoint(to, toField);
        QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(Canvas(), (a + b) / 2);
        QTest::mouseMove(Canvas(), b);
        QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, b);
    }
    // Grabs the caption 20 pixels right and 8 down from its corner and drags in two steps.
    // Position changes by exactly the given offset: a box at (400, 60) moved by (60, 100) ends at
    // (460, 160).
    void MoveBox(int source, const QPoint& by) {
        const QPoint a = Box(source)->Geometry().Caption.topLeft() + QPoint(20, 8);
        QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(Canvas(), a + by / 2);
        QTest::mouseMove(Canvas(), a + by);
        QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, a + by);
    }
    // Opens the popup at the point with the context menu key's event and clicks the action
    void Popup(QWidget* w, const QPoint& at, const QString& action) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        // sendEvent returns when the handler does, so the wait below can find the menu only if the
        // handler opens it without blocking in a loop of its own.
        QApplication::sendEvent(w, &e);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, kWait));
        QAction* act = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == action) act = a;
        // The text has to match exactly, dots included ("Alias..."). Without this check a renamed
        // action would end in a null pointer on the next line.
        ASSERT_NE(act, nullptr) << action.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(act).center());
        // Waits for the menu to close, or the next Popup could take this one for its own.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kWait));
    }
    QPoint CellPoint(int row, int column) {
        // Scrolled into view first, because visualItemRect is relative to the viewport and changes
        // with the scrolling. The cell must have an item.
        Grid()->scrollToItem(Grid()->item(row, column));
        return Grid()->visualItemRect(Grid()->item(row, column)).center();
    }
    // Double-click, type, Enter; waits for the text to reach the model (or the cell to be marked)
    void Type(int row, int column, const QString& text) {
        const QString before = diagram->SQL();
        const int errorsBefore = int(errors.size());
        const QPoint p = CellPoint(row, column);
        // The click makes the cell current, and the double click then opens its editor, which is
        // found below as the widget with the focus.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QWidget* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr; }, kWait));
        // Clears what the cell held, so the typed text replaces it instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        KeyText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Either outcome ends the wait: a new statement or one more error. A text that causes
        // neither runs into the time limit, so tests type values that differ from what the cell
        // already means.
        ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL() != before || int(errors.size()) > errorsBefore; }, kWait)) << text.toStdString();
    }
    // downs counts the Down presses from the entry the cell has now. For a sort type that is still
    // unset, 1 gives ascending and 2 descending. The statement has to change, or the wait fails.
    void Choose(int row, int column, int downs) {
        const QString before = diagram->SQL();
        const QPoint p = CellPoint(row, column);
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QComboBox* combo = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (combo = qobject_cast<QComboBox*>(QApplication::focusWidget())) != nullptr; }, kWait));
        for (int i = 0; i < downs; ++i) QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL() != before; }, kWait));
    }
    // The click makes the cell current and Space flips its check. It suits only toggles that show
    // in the statement, as the wait looks at nothing else.
    void Toggle(int row, int column) {
        const QString before = diagram->SQL();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(row, column));
        QTest::keyClick(Grid()->viewport(), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL() != before; }, kWait));
    }
    // Flattens the grid row by row for comparing it before and after. A checked cell gets "[x]"
    // added, so a changed check shows even where the text is the same; cells without an item are
    // skipped.
    QStringList GridTexts() const {
        QStringList out;
        for (int r = 0; r < Grid()->rowCount(); ++r)
            for (int c = 0; c < Grid()->columnCount(); ++c)
                if (QTableWidgetItem* i = Grid()->item(r, c)) out << i->text() + (i->checkState() == Qt::Checked ? "[x]" : "");
        return out;
    }

    std::unique_ptr<TVQBSyntaxProvider> syntax;
    std::unique_ptr<vqbtest::TTestMetadataProvider> provider;
    std::unique_ptr<TVQBMetadataContainer> container;
    // Declared after the three objects its diagram points to, so it is destroyed before them.
    std::unique_ptr<QWidget> host;
    TVQBDiagram* diagram = nullptr;
    // Both keep growing over a test, also across calls of Make; a test that counts errors clears
    // them itself.
    QStringList updates, errors;
};

TEST_F(VQBDiagramWidget, DropsOfOneAndOfThreeObjectsWithTheirLinks) {
    Drop({"CUSTOMERS"}, QPoint(40, 30));
    EXPECT_EQ(diagram->SQL(), "SELECT * FROM CUSTOMERS");
    ASSERT_NE(Box(0), nullptr);
    EXPECT_EQ(Box(0)->ClientRect.Left, 40);
    // The width a box gets when nothing else is asked for.
    EXPECT_EQ(Box(0)->ClientRect.Width(), 160);
    EXPECT_EQ(Box(0)->Fields, (QStringList{"ID", "NAME", "CITY", "REGION_ID"}));
    EXPECT_EQ(Box(0)->KeyFields, QStringList{"ID"});

    Drop({"ORDERS", "REGIONS", "Order Lines"}, QPoint(300, 40));
    // Objects dropped together are cascaded by 20 pixels in both directions: (300, 40), (320, 60),
    // (340, 80).
    EXPECT_EQ(Model().Sources[1].Position, QPoint(300, 40));
    EXPECT_EQ(Model().Sources[2].Position, QPoint(320, 60));
    EXPECT_EQ(Model().Sources[3].Position, QPoint(340, 80));
    // ORDERS references CUSTOMERS, CUSTOMERS references REGIONS, "Order Lines" references ORDERS
    EXPECT_EQ(diagram->SQL(), "SELECT * FROM CUSTOMERS INNER JOIN ORDERS ON CUSTOMERS.ID = ORDERS.CUST_ID INNER JOIN REGIONS ON "
                              "REGIONS.ID = CUSTOMERS.REGION_ID INNER JOIN \"Order Lines\" ON ORDERS.ID = \"Order Lines\".ORDER_ID");
    // Four sources joined by three foreign keys. The indexes are 0 CUSTOMERS, 1 ORDERS, 2 REGIONS
    // and 3 "Order Lines", so the line from 0 to 2 is REGION_ID.
    EXPECT_EQ(Canvas()->Links().size(), 3u);
    EXPECT_NE(Canvas()->LinkBetween(0, 2), nullptr);
    EXPECT_EQ(Box(3)->Fields.last(), QString::fromUtf8("Größe"));
    EXPECT_EQ(Box(3)->ForeignKeyFields, QStringList{"ORDER_ID"});
    EXPECT_EQ(updates.size(), 2) << updates.join('\n').toStdString();  // one text per drop
    // each box covers the one dropped before it, and takes the clicks where it does
    const auto& items = Canvas()->Items();
    // A lower index in the list lies further on top: REGIONS, dropped after ORDERS, comes before
    // it.
    EXPECT_LT(items.indexOf(Box(2)), items.indexOf(Box(1)));
    // Makes sure the next click says something: the check box of REGIONS lies inside the rectangle
    // of ORDERS, so the click would go to ORDERS if the order were wrong.
    ASSERT_TRUE(Box(1)->Geometry().Rect.contains(Box(2)->Geometry().CheckBox(Box(2)->RowOf("NAME")).center()));
    ClickCheck(2, "NAME");
    EXPECT_TRUE(diagram->SQL().startsWith("SELECT REGIONS.NAME FROM")) << diagram->SQL().toStdString();
    ClickCheck(2, "NAME");

    // the same table twice: its own alias, and the self-reference between the copies
    Drop({"ORDERS"}, QPoint(600, 300));
    EXPECT_EQ(Model().Sources[4].Alias, "ORDERS1");
    EXPECT_EQ(Box(4)->Caption, "ORDERS ORDERS1");
    EXPECT_TRUE(diagram->SQL().endsWith(
        "INNER JOIN ORDERS ORDERS1 ON CUSTOMERS.ID = ORDERS1.CUST_ID AND ORDERS.ID = ORDERS1.PARENT_ID AND ORDERS1.ID = \"Order Lines\".ORDER_ID"))
        << diagram->SQL().toStdString();
    ASSERT_NE(Canvas()->LinkBetween(1, 4), nullptr);
    // a link runs from the field's row of one box to the field's row of the other
    TVQBLinkLine* self = Canvas()->LinkBetween(1, 4);
    // One line stands for a pair of boxes and has a route per link. The copies share only
    // ORDERS.ID = ORDERS1.PARENT_ID, so there is one route, from the ID row to the PARENT_ID row.
    ASSERT_EQ(self->Routes.size(), 1u);
    EXPECT_EQ(self->Routes[0].Start.y(), RowPoint(1, "ID").y());
    EXPECT_EQ(self->Routes[0].End.y(), RowPoint(4, "PARENT_ID").y());
    // something else dropped (not the tree's payload) is accepted while hovering and adds nothing
    QMimeData text;
    text.setText("ORDERS");
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &drop);
    // Gives a reaction that was only posted the chance to run, so the count below would show it.
    QCoreApplication::processEvents();
    EXPECT_EQ(Model().Sources.size(), 5u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(VQBDiagramWidget, LinkDrawnFromFieldToFieldItsJoinTypeAndRemoval) {
    Drop({"CUSTOMERS"}, QPoint(20, 20));
    Drop({"V_BIG"}, QPoint(400, 60));
    DragLink(0, "CITY", 1, "ID");
    EXPECT_EQ(diagram->SQL(), "SELECT * FROM CUSTOMERS INNER JOIN V_BIG ON CUSTOMERS.CITY = V_BIG.ID");
    DragLink(1, "TOTAL", 0, "NAME");  // a second pair between the same boxes, drawn the other way
    // The second condition keeps its own direction, V_BIG on the left, while the order of the
    // tables in FROM stays as it was.
    EXPECT_EQ(diagram->SQL(), "SELECT * FROM CUSTOMERS INNER JOIN V_BIG ON CUSTOMERS.CITY = V_BIG.ID AND V_BIG.TOTAL = CUSTOMERS.NAME");
    ASSERT_EQ(Canvas()->Links().size(), 1u);
    TVQBLinkLine* line = Canvas()->Links().front();
    // Still one line between the two boxes, now with two routes, one for each pair of fields.
    ASSERT_EQ(line->Routes.size(), 2u);
    DragLink(0, "CITY", 0, "NAME");  // within one box: nothing
    DragLink(0, "CITY", 1, "ID");    // drawn again: nothing new
    EXPECT_EQ(Model().Links.size(), 2u);

    const struct {
        const char* Action;
        const char* Join;
        TVQBJoinType Type;
    } joins[] = {
        {"Left outer join", "LEFT OUTER JOIN", TVQBJoinType::Left},
        {"Right outer join", "RIGHT OUTER JOIN", TVQBJoinType::Right},
        {"Full outer join", "FULL OUTER JOIN", TVQBJoinType::Full},
        {"Inner join", "INNER JOIN", TVQBJoinType::Inner},
    };
    // Inner comes last on purpose: the link starts as an inner join, so choosing it first would
    // change nothing and the wait would pass at once.
    for (const auto& j : joins) {
        TVQBLinkLine* l = Canvas()->Links().front();
        // Points[1] is a bend of the route, away from the rows it joins, so the popup opened there
        // is the link's and not a box's.
        Popup(Canvas(), l->Routes[0].Points[1] + QPoint(0, 0), QString::fromLatin1(j.Action));
        ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL().contains(QLatin1String(j.Join)); }, kWait)) << j.Action;
        EXPECT_EQ(diagram->SQL(), QStringLiteral("SELECT * FROM CUSTOMERS %1 V_BIG ON CUSTOMERS.CITY = V_BIG.ID AND V_BIG.TOTAL = CUSTOMERS.NAME")
                                      .arg(QLatin1String(j.Join)));
        EXPECT_EQ(Canvas()->Links().front()->Join, j.Type);  // the arrows follow
    }
    // the links follow a box that moves
    const QPoint endBefore = Canvas()->Links().front()->Routes[0].End;
    MoveBox(1, QPoint(60, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources[1].Position == QPoint(460, 160); }, kWait));
    EXPECT_EQ(Canvas()->Links().front()->Routes[0].End, endBefore + QPoint(60, 100));
    Popup(Canvas(), Canvas()->Links().front()->Routes[0].Points[1], QStringLiteral("Remove Link"));
    // One action removes both conditions, as the line stands for the whole pair; the tables are
    // then listed with a comma.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Links.empty(); }, kWait));
    EXPECT_EQ(diagram->SQL(), "SELECT * FROM CUSTOMERS, V_BIG");
    EXPECT_TRUE(Canvas()->Links().empty());
}

TEST_F(VQBDiagramWidget, FieldsCheckedAndUncheckedInTheBoxes) {
    Drop({"CUSTOMERS", "Qu\"ote"}, QPoint(20, 20));
    const struct {
        int Source;
        const char* Field;
        const char* Sql;
    } steps[] = {
        {0, "NAME", "SELECT CUSTOMERS.NAME FROM CUSTOMERS, \"Qu\"\"ote\""},
        {1, "a\"b", "SELECT CUSTOMERS.NAME, \"Qu\"\"ote\".\"a\"\"b\" FROM CUSTOMERS, \"Qu\"\"ote\""},
        {0, "CITY", "SELECT CUSTOMERS.NAME, \"Qu\"\"ote\".\"a\"\"b\", CUSTOMERS.CITY FROM CUSTOMERS, \"Qu\"\"ote\""},
        {0, "NAME", "SELECT \"Qu\"\"ote\".\"a\"\"b\", CUSTOMERS.CITY FROM CUSTOMERS, \"Qu\"\"ote\""},
        {1, "*", "SELECT \"Qu\"\"ote\".\"a\"\"b\", CUSTOMERS.CITY, \"Qu\"\"ote\".* FROM CUSTOMERS, \"Qu\"\"ote\""},
        {1, "a\"b", "SELECT CUSTOMERS.CITY, \"Qu\"\"ote\".* FROM CUSTOMERS, \"Qu\"\"ote\""},
    };
    // The steps build on each other. A newly checked field goes to the end of the list, and
    // unchecking takes out just its own column: after NAME, a"b and CITY, the second click on NAME
    // leaves a"b and CITY. Quotes inside names are doubled in the statement.
    for (const auto& s : steps) {
        ClickCheck(s.Source, QString::fromUtf8(s.Field));
        EXPECT_EQ(diagram->SQL(), QString::fromUtf8(s.Sql)) << s.Field;
    }
    // Checked is indexed by the box's row, where "*" is row 0, and not by the position in Fields.
    EXPECT_TRUE(Box(0)->Checked[size_t(Box(0)->RowOf("CITY"))]);
    EXPECT_FALSE(Box(0)->Checked[size_t(Box(0)->RowOf("NAME"))]);
    // the close button takes the box and its columns away
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, Box(1)->Geometry().CloseButton.center());
    // The "*" column of the closed box goes with it, while CITY of the other box stays.
    EXPECT_EQ(diagram->SQL(), "SELECT CUSTOMERS.CITY FROM CUSTOMERS");
}

TEST_F(VQBDiagramWidget, SortGroupingAndCriteriaWithOrColumnsFromTheGrid) {
    Drop({"CUSTOMERS"}, QPoint(20, 20));
    ClickCheck(0, "NAME");
    ClickCheck(0, "CITY");
    using C = TVQBColumnsGrid;
    const QString base = "SELECT CUSTOMERS.NAME, CUSTOMERS.CITY FROM CUSTOMERS";
    // The grid's rows follow the order of checking: row 0 is NAME, row 1 is CITY.
    Choose(1, C::colSortType, 2);  // Descending
    EXPECT_EQ(diagram->SQL(), base + " ORDER BY CUSTOMERS.CITY DESC");
    Choose(0, C::colSortType, 1);  // Ascending, after the first
    EXPECT_EQ(diagram->SQL(), base + " ORDER BY CUSTOMERS.CITY DESC, CUSTOMERS.NAME");
    // Typing position 1 for NAME moves it to the front and pushes CITY, which had that position,
    // to the second place.
    Type(0, C::colSortOrder, "1");
    EXPECT_EQ(diagram->SQL(), base + " ORDER BY CUSTOMERS.NAME, CUSTOMERS.CITY DESC");
    // Criteria in the same column are joined with AND across the rows, and each further criteria
    // column is an alternative joined with OR.
    Type(1, C::colCriteria, "= 'Oslo'");
    EXPECT_EQ(diagram->SQL(), base + " WHERE CUSTOMERS.CITY = 'Oslo' ORDER BY CUSTOMERS.NAME, CUSTOMERS.CITY DESC");
    Type(0, C::colCriteria + 1, QString::fromUtf8("like 'Ø%'"));
    EXPECT_EQ(diagram->SQL(), base + QString::fromUtf8(" WHERE CUSTOMERS.CITY = 'Oslo' OR CUSTOMERS.NAME LIKE 'Ø%' ORDER BY CUSTOMERS.NAME, "
                                                       "CUSTOMERS.CITY DESC"));
    // Now the first column holds two conditions, so they become one AND group in parentheses,
    // followed by the LIKE of the second column.
    Type(0, C::colCriteria, "is not null");
    EXPECT_EQ(diagram->SQL(), base + QString::fromUtf8(" WHERE (CUSTOMERS.NAME IS NOT NULL AND CUSTOMERS.CITY = 'Oslo') OR "
                                                       "CUSTOMERS.NAME LIKE 'Ø%' ORDER BY CUSTOMERS.NAME, CUSTOMERS.CITY DESC"));
    Toggle(0, C::colGrouping);
    Toggle(1, C::colGrouping);
    EXPECT_TRUE(diagram->SQL().contains(" GROUP BY CUSTOMERS.NAME, CUSTOMERS.CITY ORDER BY")) << diagram->SQL().toStdString();
    // a new row: an aggregate typed as the expression, shown, with a criteria in HAVING
    Type(2, C::colExpression, "count(CUSTOMERS.ID)");
    // A criterion on an aggregate belongs after the grouping, so it is written to HAVING and
    // leaves WHERE as it was.
    Type(2, C::colCriteria, "> 1");
    // The new column goes before FROM, so base is cut there and put together again around it.
    EXPECT_EQ(diagram->SQL(), base.left(base.indexOf(" FROM")) + ", COUNT(CUSTOMERS.ID) FROM CUSTOMERS" +
                                  QString::fromUtf8(" WHERE (CUSTOMERS.NAME IS NOT NULL AND CUSTOMERS.CITY = 'Oslo') OR CUSTOMERS.NAME LIKE 'Ø%'"
                                                    " GROUP BY CUSTOMERS.NAME, CUSTOMERS.CITY HAVING COUNT(CUSTOMERS.ID) > 1"
                                                    " ORDER BY CUSTOMERS.NAME, CUSTOMERS.CITY DESC"));
    // a cell that does not parse keeps its text, marked, and the statement stays
    const QString good = diagram->SQL();
    Type(1, C::colCriteria + 1, "= (");
    EXPECT_EQ(diagram->SQL(), good);
    ASSERT_FALSE(errors.isEmpty());
    // "= (" is three characters long and ends where an operand is due, so the error is at column 4
    // with an empty token.
    EXPECT_TRUE(errors.last().endsWith("||1|4")) << errors.last().toStdString();
    EXPECT_TRUE(Grid()->IsBad(1, C::colCriteria + 1));
    EXPECT_EQ(Grid()->item(1, C::colCriteria + 1)->text(), "= (");
    // and still after another edit rebuilt the grid
    Type(1, C::colAlias, "TOWN");
    EXPECT_TRUE(diagram->SQL().contains("CUSTOMERS.CITY AS TOWN"));
    // The text kept here is not in the model, so the grid has to carry it over the rebuild itself.
    EXPECT_EQ(Grid()->item(1, C::colCriteria + 1)->text(), "= (");
    // unshown: the row stays for its criteria and sorting
    Toggle(1, C::colShown);
    EXPECT_TRUE(diagram->SQL().startsWith("SELECT CUSTOMERS.NAME, COUNT(CUSTOMERS.ID) FROM")) << diagram->SQL().toStdString();
    EXPECT_TRUE(diagram->SQL().contains("CUSTOMERS.CITY = 'Oslo'"));
}

TEST_F(VQBDiagramWidget, BoxesResizeAndKeepTheirSize) {
    Drop({"CUSTOMERS"}, QPoint(40, 40));
    const QRect before = Box(0)->Geometry().Rect;
    // selected by a click on its caption, then its lower right corner dragged
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, Box(0)->Geometry().Caption.center());
    // The handle is asked for after the click that selects the box, and the drag starts from its
    // middle.
    const TDesignRect grab = Box(0)->GetGrabRect(gpBottomRight);
    const QPoint corner((grab.Left + grab.Right) / 2, (grab.Top + grab.Bottom) / 2);
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(Canvas(), corner + QPoint(30, -20));
    QTest::mouseMove(Canvas(), corner + QPoint(60, -40));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, corner + QPoint(60, -40));
    EXPECT_EQ(Box(0)->Geometry().Rect.size(), before.size() + QSize(60, -40));
    // ID has to stay among the visible rows, since its check box is clicked next.
    EXPECT_EQ(Box(0)->Geometry().Rows.size(), 2u);  // "*" and ID: the rows that fit
    // the size stays when the view is built again, and the text never knew of it
    ClickCheck(0, "ID");
    EXPECT_EQ(Box(0)->Geometry().Rect.size(), before.size() + QSize(60, -40));
    EXPECT_EQ(diagram->SQL(), "SELECT CUSTOMERS.ID FROM CUSTOMERS");
    EXPECT_EQ(Model().Sources[0].Position, QPoint(40, 40));
    // a condition typed into the empty last row stands alone
    Type(1, TVQBColumnsGrid::colCriteria, "exists (select 1 from ORDERS where ORDERS.CUST_ID = CUSTOMERS.ID)");
    // Row 1 is the empty row after ID. With no expression in the row, the typed text is taken as a
    // whole condition and not as an operator and operand for a field.
    EXPECT_EQ(diagram->SQL(), "SELECT CUSTOMERS.ID FROM CUSTOMERS WHERE EXISTS (SELECT 1 FROM ORDERS WHERE ORDERS.CUST_ID = CUSTOMERS.ID)");
}

TEST_F(VQBDiagramWidget, RowsReorderByDraggingTheirHeader) {
    Drop({"CUSTOMERS"}, QPoint(20, 20));
    ClickCheck(0, "NAME");
    ClickCheck(0, "CITY");
    ClickCheck(0, "ID");
    QHeaderView* header = Grid()->verticalHeader();
    const int h = header->sectionSize(0);
    const QPoint from(header->width() / 2, header->sectionViewportPosition(0) + h / 2);
    // Two pixels above the lower edge of the third row, which puts the dragged row behind it and
    // not in front.
    const QPoint to(header->width() / 2, header->sectionViewportPosition(2) + h - 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Six small moves, as a hand would make them, so the header can follow the drag; at k = 6 the
    // pointer is exactly at the target.
    for (int k = 1; k <= 6; ++k) QTest::mouseMove(header->viewport(), from + (to - from) * k / 6);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL() != "SELECT CUSTOMERS.NAME, CUSTOMERS.CITY, CUSTOMERS.ID FROM CUSTOMERS"; }, kWait));
    // NAME went from first to last and the other two moved up: the select list follows the rows.
    EXPECT_EQ(diagram->SQL(), "SELECT CUSTOMERS.CITY, CUSTOMERS.ID, CUSTOMERS.NAME FROM CUSTOMERS");
    EXPECT_EQ(Grid()->item(0, TVQBColumnsGrid::colExpression)->text(), "CUSTOMERS.CITY");
    EXPECT_EQ(header->logicalIndex(0), 0);  // the header shows the model's order, not a moved section
}

// Each statement of the corpus set into the builder comes back as its generated text, also
// after every box moved
TEST_F(VQBDiagramWidget, CorpusTextsComeBackAfterEveryBoxMoved) {
    for (const vqbtest::TStatement& s : vqbtest::kCorpus) {
        // Every statement has its own dialect, so the whole window is made again for it.
        Make(s.Dialect);
        const QString text = QString::fromUtf8(s.Text);
        const TVQBSelect parsed = TVQBParser(*syntax).Parse(text);
        // Worked out from the parser and generator directly, without the diagram, so the
        // comparison below shows what the diagram itself adds or loses.
        const QString expected = diagram->Generator().Generate(parsed, *syntax);
        ASSERT_TRUE(diagram->SetSQL(text)) << s.Text << errors.join('\n').toStdString();
        EXPECT_EQ(diagram->SQL(), expected) << s.Text;
        // Counted from here, because updates still holds the texts of the earlier statements and
        // of SetSQL.
        const int texts = int(updates.size());
        for (int i = 0; i < int(Model().Sources.size()); ++i) {
            const QPoint was = Model().Sources[size_t(i)].Position;
            MoveBox(i, QPoint(25, 35));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources[size_t(i)].Position == was + QPoint(25, 35); }, kWait)) << s.Text << " box " << i;
        }
        EXPECT_EQ(diagram->SQL(), expected) << s.Text;
        EXPECT_EQ(int(updates.size()), texts) << s.Text;  // positions do not enter the text
        // and the text again: nothing changes, the boxes stay where they were put
        const TVQBSelect moved = Model();
        ASSERT_TRUE(diagram->SetSQL(text));
        for (size_t i = 0; i < moved.Sources.size(); ++i) EXPECT_EQ(Model().Sources[i].Position, moved.Sources[i].Position) << s.Text;
        // Nothing clears the errors inside the loop, so one reported for an earlier statement
        // would show here as well.
        EXPECT_TRUE(errors.isEmpty()) << s.Text << errors.join('\n').toStdString();
    }
}

TEST_F(VQBDiagramWidget, TextThatDoesNotParseLeavesTheDiagramAsItWas) {
    ASSERT_TRUE(diagram->SetSQL("select c.NAME, o.TOTAL from CUSTOMERS c left join ORDERS o on o.CUST_ID = c.ID where o.TOTAL > 5"));
    MoveBox(1, QPoint(300, 40));
    // The box started right of the left edge and is moved by 300, so an x above 300 means the move
    // has reached the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources[1].Position.x() > 300; }, kWait));
    const QString dump = Model().Dump(), sql = diagram->SQL();
    // The grid and the number of items are kept beside the model, to catch a view changed by a
    // text the model refused.
    const QStringList grid = GridTexts();
    const size_t items = Canvas()->Items().size();
    // The first text breaks off after the 14 characters of its second line, hence column 15 and an
    // empty token. In the second, "union" starts after 16 characters, at column 17. In the third,
    // the token is the unclosed name from its quote on.
    const struct {
        const char* Text;
        const char* Error;  // token|line|column
    } cases[] = {
        {"select c.NAME from CUSTOMERS c\nwhere (c.ID = ", "|2|15"},
        {"select a from t union select b from u", "union|1|17"},
        {"select \"open from t", "\"open from t|1|8"},
    };
    for (const auto& c : cases) {
        // Cleared for each text, so the size below proves that one refused text gives exactly one
        // error.
        errors.clear();
        EXPECT_FALSE(diagram->SetSQL(QString::fromUtf8(c.Text)));
        ASSERT_EQ(errors.size(), 1) << c.Text;
        EXPECT_TRUE(errors[0].endsWith(QString::fromUtf8(c.Error))) << errors[0].toStdString();
        EXPECT_EQ(Model().Dump(), dump);
        EXPECT_EQ(diagram->SQL(), sql);
        EXPECT_EQ(GridTexts(), grid);
        EXPECT_EQ(Canvas()->Items().size(), items);
    }
    // a text that parses: the boxes of the sources still there keep their places
    const QPoint kept = Model().Sources[1].Position;
    ASSERT_TRUE(diagram->SetSQL("select c.NAME from CUSTOMERS c left join ORDERS o on o.CUST_ID = c.ID, REGIONS"));
    EXPECT_EQ(Model().Sources[1].Position, kept);
    // ORDERS was moved right by 300, so kept.x() - 300 is where it stood at first; the new REGIONS
    // box is placed right of that.
    EXPECT_GT(Model().Sources[2].Position.x(), kept.x() - 300);
    // a model the dialect cannot write is reported, never given as an empty or stale text
    ASSERT_TRUE(diagram->SetSQL("select d.A from (select T.A from T) d"));
    const QString derived = diagram->SQL();
    // The diagram keeps a plain pointer to this provider, so the fixture's own one is set back at
    // the end, before this local goes.
    auto old = vqbtest::Dialect("Firebird1.5");
    errors.clear();
    diagram->SetSyntaxProvider(old.get());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Derived tables are not supported")) << errors[0].toStdString();
    // The statement was fine as text and fails only on being generated, so there is no token or
    // position to report.
    EXPECT_TRUE(errors[0].endsWith("||0|0"));
    EXPECT_EQ(diagram->SQL(), derived);
    diagram->SetSyntaxProvider(syntax.get());
}

TEST_F(VQBDiagramWidget, DerivedTableAndScalarSubQueryEditedOnTheirTabs) {
    ASSERT_TRUE(diagram->SetSQL("select d.A from (select T.A, T.B from T) d"));
    const QPoint caption = Box(0)->Geometry().Caption.topLeft() + QPoint(20, 8);
    QTest::mouseDClick(Canvas(), Qt::LeftButton, Qt::NoModifier, caption);
    ASSERT_EQ(diagram->Tabs()->count(), 2);
    // One step down from the outer statement; the new tab is also the one in front, so Box and
    // Grid now mean the derived table's.
    ASSERT_EQ(Page()->Path().size(), 1u);
    EXPECT_EQ(diagram->Tabs()->tabText(1), "D");
    // on the tab: the derived table's own box and grid
    ASSERT_NE(Box(0), nullptr);
    EXPECT_EQ(Box(0)->Caption, "T");
    Type(0, TVQBColumnsGrid::colCriteria, "> 0");
    // The edit on the tab goes into the nested query, and the diagram's text is still the whole
    // statement.
    EXPECT_EQ(diagram->SQL(), "SELECT D.A FROM (SELECT T.A, T.B FROM T WHERE T.A > 0) D");
    // Back to the outer statement's tab, so the popup further down opens on its grid.
    diagram->Tabs()->setCurrentIndex(0);
    ASSERT_TRUE(diagram->SetSQL("select (select max(U.Y) from U where U.K = T.K) M, T.K from T"));
    EXPECT_EQ(diagram->Tabs()->count(), 1);  // the derived table is gone, and its tab with it
    Popup(Grid()->viewport(), CellPoint(0, TVQBColumnsGrid::colExpression), QStringLiteral("Open Sub-query in a Tab"));
    ASSERT_EQ(diagram->Tabs()->count(), 2);
    ASSERT_EQ(Page()->Path().size(), 1u);
    // Derived tells the two kinds of nesting apart: true for a table in FROM, false for a
    // sub-query used as an expression.
    EXPECT_FALSE(Page()->Path()[0].Derived);
    // the sub-query's criteria row ("= T.K" on U.K) edited on its tab
    ASSERT_EQ(Grid()->item(1, TVQBColumnsGrid::colCriteria)->text(), "= T.K");
    Type(1, TVQBColumnsGrid::colCriteria, ">= T.K");
    EXPECT_EQ(diagram->SQL(), "SELECT (SELECT MAX(U.Y) FROM U WHERE U.K >= T.K) AS M, T.K FROM T");
    ClickCheck(0, "Y");
    // MAX(U.Y) does not count as showing the field Y, so the click adds a column instead of
    // removing one.
    EXPECT_EQ(diagram->SQL(), "SELECT (SELECT MAX(U.Y), U.Y FROM U WHERE U.K >= T.K) AS M, T.K FROM T");
}

TEST_F(VQBDiagramWidget, PopupAliasAndProcedureArguments) {
    Drop({"P_ITEMS", "CUSTOMERS"}, QPoint(20, 20));
    // Fills in the input dialog an action has opened. The dialog is looked up among the visible
    // top-level windows, because the action gives no pointer to it.
    auto answer = [&](const QString& text) {
        QInputDialog* dlg = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) dlg = d;
            return dlg != nullptr;
        }, kWait));
        auto* edit = dlg->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Selected first, so the typed text replaces what the dialog offers.
        edit->selectAll();
        KeyText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    const QString before = diagram->SQL();
    Popup(Canvas(), Box(0)->Geometry().Caption.center(), QStringLiteral("Arguments..."));
    answer("1, 'x'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL() != before; }, kWait));
    EXPECT_EQ(diagram->SQL(), "SELECT * FROM P_ITEMS(1, 'x'), CUSTOMERS");
    ClickCheck(1, "NAME");
    Popup(Canvas(), Box(1)->Geometry().Caption.center(), QStringLiteral("Alias..."));
    answer(QString::fromUtf8("Kunde ä"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->SQL().contains("ä"); }, kWait));
    // The new alias reaches the select list too, and is quoted because of its space and its letter
    // outside ASCII.
    EXPECT_EQ(diagram->SQL(), QString::fromUtf8("SELECT \"Kunde ä\".NAME FROM P_ITEMS(1, 'x'), CUSTOMERS \"Kunde ä\""));
    // arguments that do not parse: an error, nothing changes
    const QString good = diagram->SQL();
    Popup(Canvas(), Box(0)->Geometry().Caption.center(), QStringLiteral("Arguments..."));
    answer("1, (");
    // The statement is expected to stay the same, so the error is what shows that the answer was
    // handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, kWait));
    EXPECT_EQ(diagram->SQL(), good);
    Popup(Canvas(), Box(0)->Geometry().Caption.center(), QStringLiteral("Remove"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model().Sources.size() == 1; }, kWait));
    EXPECT_EQ(diagram->SQL(), QString::fromUtf8("SELECT \"Kunde ä\".NAME FROM CUSTOMERS \"Kunde ä\""));
}

// The two directions do not feed each other, and a text handed back late never undoes an edit
TEST_F(VQBDiagramWidget, TextHandedBackDoesNotUndoAnEdit) {
    Drop({"CUSTOMERS"}, QPoint(20, 20));
    const QString old = diagram->SQL();
    bool refused = false;
    // a window that writes the text back into the builder from its SQLUpdated handler, with the
    // text it held before
    auto c = QObject::connect(diagram, &TVQBDiagram::SQLUpdated, [&](const QString&) { refused = !diagram->SetSQL(old); });
    ClickCheck(0, "NAME");
    // Taken off before the next edits, which would otherwise be answered with the old text too.
    QObject::disconnect(c);
    EXPECT_TRUE(refused);
    EXPECT_EQ(diagram->SQL(), "SELECT CUSTOMERS.NAME FROM CUSTOMERS");
    // the diagram's own text handed back changes nothing (a hidden row stays)
    using C = TVQBColumnsGrid;
    Type(0, C::colCriteria, "<> 'x'");
    Toggle(0, C::colShown);
    ClickCheck(0, "CITY");
    const QString dump = Model().Dump();
    // NAME is now in the grid for its criterion alone. Reading the text in again could build the
    // rows differently, so the dumps are compared and not just the statements.
    EXPECT_TRUE(diagram->SetSQL(diagram->SQL()));
    EXPECT_EQ(Model().Dump(), dump);
}

// A view over the caller's model: changes made to the model elsewhere show, edits go into it
TEST_F(VQBDiagramWidget, ViewsTheModelItIsGiven) {
    TVQBQuery model;
    diagram->SetQuery(&model);
    model.SetSelect(TVQBParser(*syntax).Parse("select c.NAME from CUSTOMERS c"));
    // The diagram was told nothing after SetQuery: a change made through the model is enough to
    // bring its text and boxes up to date.
    EXPECT_EQ(diagram->SQL(), "SELECT C.NAME FROM CUSTOMERS C");
    ASSERT_NE(Box(0), nullptr);
    EXPECT_EQ(Box(0)->Caption, "CUSTOMERS C");
    ClickCheck(0, "CITY");
    // The checked field is in the caller's own object, so the diagram works on that model and not
    // on a copy.
    EXPECT_EQ(model.Select().Items.size(), 2u);
    EXPECT_EQ(diagram->SQL(), "SELECT C.NAME, C.CITY FROM CUSTOMERS C");
    diagram->SetQuery(nullptr);  // back to a model of its own, before this one goes
}

// Counts children at all depths. Widgets without a parent are not among them, which is why the
// test also compares the count of all widgets.
int LiveObjects(QObject* root) { return int(root->findChildren<QObject*>().size()); }

TEST_F(VQBDiagramWidget, AHundredEditsLeaveNoObjectsBehind) {
    Drop({"CUSTOMERS", "ORDERS"}, QPoint(20, 20));
    auto settle = [] {
        // Objects given to deleteLater go when this event is delivered, and processEvents alone
        // may leave it waiting; they would then be counted as left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    auto round = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // The two boxes take turns, and both tables have an ID field.
            ClickCheck(i % 2, "ID");
            MoveBox(i % 2, QPoint(i % 3 == 0 ? 10 : -10, 10));
        }
        settle();
    };
    // A first run, so that objects made on first use are in the counts. It toggles each box's ID
    // five times and leaves both checked; the hundred edits after it toggle each fifty times and
    // end in the same state, so the counts can be compared exactly.
    round(10);
    const int objects = LiveObjects(host.get()), widgets = int(QApplication::allWidgets().size());
    const size_t items = Canvas()->Items().size();
    round(100);
    EXPECT_EQ(LiveObjects(host.get()), objects);
    EXPECT_EQ(int(QApplication::allWidgets().size()), widgets);
    EXPECT_EQ(Canvas()->Items().size(), items);
}

}  // namespace
