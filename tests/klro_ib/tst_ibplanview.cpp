// The query plan view and the data pump options page, offscreen: where the plan's boxes and
// arrows land on the canvas (after its 4-pixel snapping), the pictures, captions and hints of
// each node kind, the details panels, parser errors reaching the caller with the canvas empty;
// and the options page's load and save.
#include <gtest/gtest.h>

#include <memory>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTreeWidget>

#include "WidgetFixture.h"
#include "fIBDataPumpOptionsFrame.h"
#include "fIBPlanalyzerFrame.h"
#include "uCustomVisualDesignItem.h"
#include "uKLR_StringList.h"
#include "uVisualDesignBox.h"

#include "KlrQStringPrint.h"

namespace {

class IBPlanView : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        frame.reset(KLR_CreateForm<TfrmIBPlanalyzerFrame>(nullptr, nullptr));
        frame->resize(600, 300);
    }
    void TearDown() override {
        frame.reset();
        WidgetTest::TearDown();
    }
    // "B(x,y)image:caption" per picture, "S(l,t,r,b)" per straight and "E(l,t,r,b)" per elbow
    // arrow, in the order drawn
    QStringList Layout() const {
        QStringList out;
        // Items() holds the topmost, the last added, first
        const QList<TCustomVisualDesignItem*>& items = frame->VBox->Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            TCustomVisualDesignItem* item = *it;
            const TDesignRect& r = item->ClientRect;
            if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item))
                out << QStringLiteral("B(%1,%2)%3:%4").arg(r.Left).arg(r.Top).arg(g->ImageIndex).arg(g->Caption);
            else if (auto* a = dynamic_cast<TSArrowLineVisualDesignItem*>(item))
                out << QStringLiteral("%1(%2,%3,%4,%5)")
                           .arg(a->LineType == sltStraightHorizontal ? QStringLiteral("S") : QStringLiteral("E"))
                           .arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
        }
        return out;
    }
    TSGraphicVisualDesignItem* Box(const QString& caption) const {
        for (TCustomVisualDesignItem* item : frame->VBox->Items())
            if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->Caption == caption) return g;
        return nullptr;
    }
    std::unique_ptr<TfrmIBPlanalyzerFrame> frame;
};

TEST_F(IBPlanView, LayoutOfPlansAsTheCanvasKeepsIt) {
    // Positions as the canvas keeps them: it snaps each item's top left corner to its 4-pixel
    // grid (halves to even) and keeps the size, so (10, 10) becomes (8, 8), (290, 10) (288, 8),
    // the arrow from 75 back to 45 at y 26 spans (44, 24) to (74, 34)
    const struct {
        const char* plan;
        QStringList layout;
    } cases[] = {
        {"", {"B(8,8)7:"}},
        {"PLAN JOIN (A NATURAL, B INDEX (X))",
         {"B(8,8)7:", "S(44,24,74,34)", "B(80,8)8:", "S(116,24,146,34)", "B(152,8)3:", "S(184,24,214,34)",
          "B(220,8)2:A", "E(200,24,211,74)", "B(220,60)0:B"}},
        // Two clauses: the second starts below the deepest row of the first
        {"PLAN JOIN (A NATURAL, B INDEX (X))\nPLAN (C ORDER Y)",
         {"B(8,8)7:", "S(44,24,74,34)", "B(80,8)8:", "S(116,24,146,34)", "B(152,8)3:", "S(184,24,214,34)",
          "B(220,8)2:A", "E(200,24,211,74)", "B(220,60)0:B", "E(60,24,71,124)", "B(80,112)8:",
          "S(116,128,146,138)", "B(152,112)1:C"}},
        // Firebird 3's hash join and a sort over one read
        {"PLAN HASH (A NATURAL, B NATURAL)",
         {"B(8,8)7:", "S(44,24,74,34)", "B(80,8)8:", "S(116,24,146,34)", "B(152,8)3:", "S(184,24,214,34)",
          "B(220,8)2:A", "E(200,24,211,74)", "B(220,60)2:B"}},
        {"PLAN SORT (T NATURAL)",
         {"B(8,8)7:", "S(44,24,74,34)", "B(80,8)8:", "S(116,24,146,34)", "B(152,8)4:", "S(184,24,214,34)",
          "B(220,8)2:T"}},
        {"PLAN MERGE (SORT (A NATURAL), SORT (B NATURAL))",
         {"B(8,8)7:", "S(44,24,74,34)", "B(80,8)8:", "S(116,24,146,34)", "B(152,8)6:", "S(184,24,214,34)",
          "B(220,8)4:", "S(256,24,286,34)", "B(288,8)2:A", "E(200,24,211,74)", "B(220,60)4:",
          "S(256,76,286,86)", "B(288,60)2:B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        frame->AnalyzePlan(QString::fromLatin1(c.plan));
        EXPECT_EQ(Layout().join(u' '), c.layout.join(u' '));
    }
}

TEST_F(IBPlanView, CanvasSizeCaptionsAndArrows) {
    frame->show();
    frame->AnalyzePlan(QString());
    // The root alone keeps the scroll box's size
    EXPECT_GE(frame->VBox->width(), frame->ScrollBox->viewport()->width());
    EXPECT_GE(frame->VBox->height(), frame->ScrollBox->viewport()->height());
    frame->resize(100, 60);
    frame->AnalyzePlan(QStringLiteral("PLAN JOIN (A NATURAL, B INDEX (X))"));
    EXPECT_GE(frame->VBox->height(), 120);
    EXPECT_GE(frame->VBox->width(), 300);
    // The natural read's caption is red, the indexed one keeps the window-text colour
    ASSERT_TRUE(Box("A") && Box("B"));
    EXPECT_EQ(Box("A")->CaptionColor, 0x0000FFu);
    EXPECT_NE(Box("B")->CaptionColor, 0x0000FFu);
    // Arrows are static: a click on one selects nothing
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* a = dynamic_cast<TSArrowLineVisualDesignItem*>(item)) {
            EXPECT_FALSE(a->GetCanSelect());
            EXPECT_TRUE(a->EndArrow);
        }
}

TEST_F(IBPlanView, HintsOfEachNodeKind) {
    frame->AnalyzePlan(QStringLiteral("PLAN JOIN (A NATURAL, B INDEX (X, Y_Z), C ORDER O)"));
    const QStringList natural = *Box("A")->GetHintText();
    EXPECT_EQ(natural, (QStringList{"/HA", "Access type: Natural", "", "/BDescription:", IBPlanNaturalText()}));
    // Without the schema knowing them, the indices are shown by name alone
    const QStringList indexed = *Box("B")->GetHintText();
    EXPECT_EQ(indexed, (QStringList{"/HB", "Access type: Indexed", "", "/BIndices:", "X", "Y_Z", "", "/BDescription:",
                                    IBPlanIndexText()}));
    EXPECT_EQ(*Box("C")->GetHintText(), (QStringList{"/HC", "Access type: Ordered", "", "/BDescription:", IBPlanOrderText()}));
    QStringList join, clause;
    for (TCustomVisualDesignItem* item : frame->VBox->Items())
        if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item)) {
            if (g->ImageIndex == 3) join = *g->GetHintText();
            if (g->ImageIndex == 8) clause = *g->GetHintText();
        }
    EXPECT_EQ(join, (QStringList{"/HJoin", "", "/BDescription:", IBPlanJoinText()}));
    EXPECT_EQ(clause.value(0), QStringLiteral("/BPlan Expression:"));
    EXPECT_TRUE(clause.value(1).contains(QStringLiteral("JOIN (A NATURAL"))) << clause.value(1).toStdString();
    // The texts as they stand
    EXPECT_TRUE(IBPlanMergeText().startsWith(QStringLiteral("Similar to a JOIN.  JOIN requires")));
}

TEST_F(IBPlanView, DetailsPanels) {
    const QString plan = QStringLiteral("PLAN MERGE (SORT (A NATURAL), SORT (B INDEX (X)))");
    frame->AnalyzePlan(plan);
    auto select = [&](int image) {
        for (TCustomVisualDesignItem* item : frame->VBox->Items())
            if (auto* g = dynamic_cast<TSGraphicVisualDesignItem*>(item); g && g->ImageIndex == image) {
                frame->VBox->ChangeSelectedItem(g);
                return;
            }
        ADD_FAILURE() << "no picture " << image;
    };
    auto visible = [&] {
        return QStringLiteral("%1%2%3").arg(frame->pnlPlanExpression->isVisibleTo(frame.get()) ? "E" : "-",
                                            frame->pnlPlanTable->isVisibleTo(frame.get()) ? "T" : "-",
                                            frame->pnlPlanJoin->isVisibleTo(frame.get()) ? "J" : "-");
    };
    select(7);  // the root shows the whole plan text
    EXPECT_EQ(visible(), QStringLiteral("E--"));
    EXPECT_EQ(frame->memPlanExpression->toPlainText(), plan);
    select(6);
    EXPECT_EQ(visible(), QStringLiteral("--J"));
    EXPECT_EQ(frame->memJoin->toPlainText(), QStringLiteral("MERGE"));
    EXPECT_EQ(frame->memJoinDescription->toPlainText(), IBPlanMergeText());
    frame->VBox->ChangeSelectedItem(Box("B"));
    EXPECT_EQ(visible(), QStringLiteral("-T-"));
    EXPECT_EQ(frame->edTable->text(), QStringLiteral("B"));
    EXPECT_EQ(frame->edTableAccess->text(), QStringLiteral("INDEXED"));
    EXPECT_EQ(frame->memTableDescription->toPlainText(), IBPlanIndexText());
    // An index the schema does not know stays out of the tree
    EXPECT_EQ(frame->tvTableIndices->topLevelItemCount(), 0);
    frame->VBox->ChangeSelectedItem(Box("A"));
    EXPECT_EQ(frame->edTableAccess->text(), QStringLiteral("NATURAL"));
    EXPECT_EQ(frame->memTableDescription->toPlainText(), IBPlanNaturalText());
}

TEST_F(IBPlanView, ParserErrorReachesTheCallerWithTheCanvasEmpty) {
    frame->AnalyzePlan(QStringLiteral("PLAN (A NATURAL)"));
    ASSERT_FALSE(frame->VBox->Items().isEmpty());
    for (const char* bad : {"PLAN (A BOGUS)", "PLAN JOIN (A NATURAL, B INDEX X)", "PLAN ("}) {
        SCOPED_TRACE(bad);
        QString message;
        try {
            frame->AnalyzePlan(QString::fromLatin1(bad));
        } catch (const EPlanParserError& e) {
            message = e.Message();
        }
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(frame->VBox->Items().isEmpty());
    }
    // The next good plan draws again
    frame->AnalyzePlan(QStringLiteral("PLAN (A NATURAL)"));
    EXPECT_EQ(Layout().size(), 5);
}

TEST(IBPlanViewPictures, OnePicturePerNodeKind) {
    TPlanStatementNode root(nullptr);
    TPlanExpressionNode clause(&root);
    TPlanTableSpecifier table(&clause);
    TPlanJoinTypeNode join(&clause);
    TPlanTableIndex index(&table);
    const struct {
        TPlanTableAccessType access;
        int image;
    } reads[] = {{ptatNatural, 2}, {ptatIndex, 0}, {ptatOrder, 1}};
    for (const auto& r : reads) {
        table.AccessType = r.access;
        EXPECT_EQ(IBPlanNodeImageIndex(&table), r.image);
    }
    const struct {
        TPlanJoinType type;
        int image;
    } joins[] = {{pjtJoin, 3}, {pjtSort, 4}, {pjtMerge, 6}};
    for (const auto& j : joins) {
        join.JoinType = j.type;
        EXPECT_EQ(IBPlanNodeImageIndex(&join), j.image);
    }
    EXPECT_EQ(IBPlanNodeImageIndex(&root), 7);
    EXPECT_EQ(IBPlanNodeImageIndex(&clause), 8);
    EXPECT_EQ(IBPlanNodeImageIndex(&index), -1);
}

class IBDataPumpOptions : public WidgetTest {};

TEST_F(IBDataPumpOptions, LoadAndSave) {
    std::unique_ptr<TfrmIBDataPumpOptionsFrame> frame(KLR_CreateForm<TfrmIBDataPumpOptionsFrame>(nullptr, nullptr));
    EXPECT_EQ(frame->llDBOptions->text(), QStringLiteral("Target Database Options"));
    EXPECT_EQ(frame->cbDisableTargetTriggers->text(), QStringLiteral("Disable triggers in destination database"));
    EXPECT_EQ(frame->cbDisableTargetUserIndices->text(), QStringLiteral("Disable user-defined indices in destination database"));
    KStringList saved;
    frame->SaveOptionsToStrings(saved);
    EXPECT_EQ(saved.Values("OPT_DISABLE_TRIGGERS"), QStringLiteral("1"));
    EXPECT_EQ(saved.Values("OPT_DISABLE_USER_INDICES"), QStringLiteral("1"));
    // Without the names, and with values that are not numbers, both stay checked
    KStringList other(QStringList{"SOMETHING=0", "OPT_DISABLE_USER_INDICES=yes"});
    frame->LoadOptionsFromStrings(other);
    EXPECT_TRUE(frame->cbDisableTargetTriggers->isChecked());
    EXPECT_TRUE(frame->cbDisableTargetUserIndices->isChecked());
    KStringList off(QStringList{"OPT_DISABLE_TRIGGERS=0"});
    frame->LoadOptionsFromStrings(off);
    EXPECT_FALSE(frame->cbDisableTargetTriggers->isChecked());
    EXPECT_TRUE(frame->cbDisableTargetUserIndices->isChecked());
    KStringList back;
    frame->SaveOptionsToStrings(back);
    EXPECT_EQ(back.Lines(), (QStringList{"OPT_DISABLE_TRIGGERS=0", "OPT_DISABLE_USER_INDICES=1"}));
    KStringList on(QStringList{"OPT_DISABLE_TRIGGERS=1"});
    frame->LoadOptionsFromStrings(on);
    EXPECT_TRUE(frame->cbDisableTargetTriggers->isChecked());
}

}  // namespace
