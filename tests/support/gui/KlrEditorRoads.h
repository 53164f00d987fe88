// The roads to an object's editor as a user takes them on the main road, for the road tests of
// every server: a double click on the object's node in the navigator; a double click on the hit
// of Find in Database, opened from the Search menu with the kind's box alone checked; and from
// the SQL editor (opened once from the Editors menu) the name typed, looked up in the Describe
// Companion from the Edit menu and its "Edit ..." item chosen from the companion's popup. The
// check after each road is what a user sees: one window of the kind's editor class in the MDI
// area, shown and active, its caption naming the object. Main thread only; the road's prompter
// answers what the steps ask.
#pragma once

#include <functional>
#include <iterator>

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "KlrMainRoad.h"
#include "fDescribeFrame.h"
#include "fEditSQL.h"
#include "fIBSEditorForm.h"
#include "fMain.h"
#include "fSearchDB.h"
#include "uMainMdiArea.h"
#include "uSyntaxEditor.h"

namespace klrroad {

// One kind on the roads: its navigator folder and object, its editor's class, the Describe
// Companion's item that opens it (nil: the companion describes no such kind)
struct TEditorRoadKind {
    const char* Folder;
    const char* Object;  // UTF-8
    TKLR_ObjectType Type;
    const char* EditorClass;
    const char* DescribeItem;
    // The node's caption where it is not the object's name (nil: the name)
    const char* Node = nullptr;
};

class TEditorRoads {
public:
    // `node` finds the kind's object node in the tree of the navigator on screen (its folders
    // expanded)
    TEditorRoads(TMainRoad& road, std::function<QModelIndex(const TEditorRoadKind&)> node) : m_road(road), m_node(std::move(node)) {}

    // Find in Database has a box for the kind
    static bool Searchable(const TEditorRoadKind& k) {
        for (const TfrmSearchDB::TKind& kind : TfrmSearchDB::Kinds())
            if (kind.Type == k.Type) return true;
        return false;
    }

    // The editors of the class in the MDI area
    QList<TfrmIBSEditorForm*> EditorsOf(const char* className) const {
        QList<TfrmIBSEditorForm*> found;
        for (TfrmIBSEditorForm* e : m_road.MdiWindowsOf<TfrmIBSEditorForm>())
            if (QLatin1String(e->metaObject()->className()) == QLatin1String(className)) found << e;
        return found;
    }

    // The one editor of the kind, shown in the MDI area and active; nil (with a failure) otherwise
    TfrmIBSEditorForm* OneShownEditor(const TEditorRoadKind& k, const char* how) {
        SCOPED_TRACE(how);
        if (!m_road.WaitFor([&] { return !EditorsOf(k.EditorClass).isEmpty(); }, 10000)) {
            ADD_FAILURE() << k.EditorClass << " is not in the MDI area; window bar: "
                          << qPrintable(m_road.WindowBarCaptions().join(QStringLiteral(", "))) << "; shown: "
                          << qPrintable(m_road.ShownTexts().join(u'\n'));
            return nullptr;
        }
        const QList<TfrmIBSEditorForm*> editors = EditorsOf(k.EditorClass);
        EXPECT_EQ(editors.size(), 1) << "a second window on " << k.Object;
        TfrmIBSEditorForm* editor = editors.front();
        EXPECT_TRUE(m_road.ShownInMdiArea(editor));
        EXPECT_TRUE(editor->windowTitle().contains(QString::fromUtf8(k.Object), Qt::CaseInsensitive)) << qPrintable(editor->windowTitle());
        return editor;
    }

    // Another window of the MDI area in front of the editor
    void AwayFromEditor() {
        m_road.Main()->mdiArea->activatePreviousSubWindow();
        m_road.Settle(50);
    }

    void FromNavigator(const TEditorRoadKind& k) {
        const QModelIndex node = m_node(k);
        ASSERT_TRUE(node.isValid()) << qPrintable(m_road.NodeMiss());
        m_road.DoubleClick(m_road.NavigatorTree(), node);
    }

    // Find in Database has a box for the kind that the navigator's server searches (the window
    // opened from the Search menu on the first question)
    bool SearchFinds(const TEditorRoadKind& k) {
        if (!Searchable(k) || !OpenSearch()) return false;
        for (size_t i = 0; i < TfrmSearchDB::Kinds().size(); ++i)
            if (TfrmSearchDB::Kinds()[i].Type == k.Type) return m_search->KindBoxes[i]->isEnabled();
        return false;
    }

    // Find in Database from the Search menu (opened once), the kind's box alone, the name searched
    // and the first line of its hit double-clicked
    void FromSearch(const TEditorRoadKind& k) {
        ASSERT_TRUE(OpenSearch());
        m_road.Main()->ActivateOpenWindow(m_search);
        for (size_t i = 0; i < TfrmSearchDB::Kinds().size(); ++i) Check(m_search->KindBoxes[i], TfrmSearchDB::Kinds()[i].Type == k.Type);
        m_search->edSearchFor->setEditText(QString::fromUtf8(k.Object));
        m_road.ClickWidget(m_search->btnSearch);
        QTreeWidget* results = m_search->tvResults;
        ASSERT_TRUE(m_road.WaitFor([&] { return results->topLevelItemCount() > 0; }, 10000)) << qPrintable(m_search->StatusText());
        // the hit below the first category that lists it
        QModelIndex hit;
        for (int i = 0; i < results->topLevelItemCount() && !hit.isValid(); ++i)
            hit = TMainRoad::Child(results, results->model()->index(i, 0), QString::fromUtf8(k.Object));
        QStringList seen;
        for (int i = 0; i < results->topLevelItemCount(); ++i)
            seen << results->topLevelItem(i)->text(0) + QStringLiteral(": ") +
                        TMainRoad::Children(results, results->model()->index(i, 0)).join(u',');
        QStringList boxes;
        for (size_t i = 0; i < TfrmSearchDB::Kinds().size(); ++i)
            boxes << QString::fromLatin1(TfrmSearchDB::Kinds()[i].Caption) + (m_search->KindBoxes[i]->isEnabled() ? QString() : QStringLiteral(" (off)")) +
                         (m_search->KindBoxes[i]->isChecked() ? QStringLiteral(" [x]") : QString());
        ASSERT_TRUE(hit.isValid()) << qPrintable(seen.join(u';')) << " / " << qPrintable(boxes.join(u','));
        m_road.Expand(results, hit);
        const QModelIndex line = results->model()->index(0, 0, hit);
        m_road.DoubleClick(results, line.isValid() ? line : hit);
    }

    // The SQL editor (opened once) with the name typed, looked up in the Describe Companion from
    // the Edit menu, and the companion's "Edit ..." item chosen from its popup
    void FromSQLEditor(const TEditorRoadKind& k) {
        if (!m_sqlEditor) {
            m_sqlEditor = m_road.OpenSQLEditor();
            ASSERT_NE(m_sqlEditor, nullptr);
        }
        m_road.Main()->ActivateOpenWindow(m_sqlEditor);
        m_road.ClickWidget(m_sqlEditor->memSingle);
        m_sqlEditor->memSingle->selectAll();
        m_road.Type(m_sqlEditor->memSingle, QString::fromUtf8(k.Object));
        m_road.Key(m_sqlEditor->memSingle, Qt::Key_Home);
        ASSERT_EQ(m_road.Main()->DescribeLookupText(), QString::fromUtf8(k.Object));
        ASSERT_TRUE(m_road.ChooseFromMenuBar(m_road.Main()->miEdit, QStringLiteral("Lookup in Describe Companion")));
        TfrmDescribeFrame* pane = nullptr;
        ASSERT_TRUE(m_road.WaitFor([&] {
            pane = TfrmDescribeFrame::Existing();
            return pane && pane->isVisible() && pane->ShownObject() &&
                   pane->ShownObject()->GetName().compare(QString::fromUtf8(k.Object), Qt::CaseInsensitive) == 0;
        }, 10000)) << "the companion shows " << k.Object;
        QMenu* popup = m_road.RightClick(pane->lvColumns->viewport(), QPoint(10, 10));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(m_road.Choose(popup, QString::fromLatin1(k.DescribeItem))) << qPrintable(TMainRoad::Items(popup).join(u','));
    }

    // The search window, opened from the Search menu the first time; false when it did not come
    bool OpenSearch() {
        if (m_search) return true;
        if (!m_road.ChooseFromMenuBar(m_road.Main()->miSearch, QStringLiteral("Find in Database..."))) return false;
        if (!m_road.WaitFor([&] { return !m_road.MdiWindowsOf<TfrmSearchDB>().isEmpty(); }, 10000)) return false;
        m_search = m_road.MdiWindowsOf<TfrmSearchDB>().first();
        return true;
    }

    // A click on the box's indicator where its state is not the one wanted
    void Check(QCheckBox* box, bool on) {
        if (box->isChecked() == on || !box->isEnabled()) return;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
        m_road.Settle(20);
    }

    // The SQL editor the roads opened; nil before the first road from it
    TfrmEditSQL* SQLEditor() const { return m_sqlEditor; }

private:
    TMainRoad& m_road;
    std::function<QModelIndex(const TEditorRoadKind&)> m_node;
    QPointer<TfrmSearchDB> m_search;
    QPointer<TfrmEditSQL> m_sqlEditor;
};

}  // namespace klrroad
