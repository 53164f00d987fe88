// What the PLAN parser's tests of both family modules share: a compact picture of a plan tree and
// the check that every node's level and parent agree with the list that holds it; the syntax
// message for a table read without its access word; a plan joining n tables.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "uIBFPlanParser.h"

namespace klrtest {

// E(...) a clause, WORD#type(...) a join, [name]N|I|O(...) a table read with its indices <name>
inline QString PlanDump(const TPlanNode* node) {
    QStringList kids;
    for (int i = 0; i < node->Nodes.GetCount(); ++i) kids << PlanDump(node->Nodes.GetItem(i));
    const QString inner = kids.join(u',');
    if (dynamic_cast<const TPlanExpressionNode*>(node)) return QStringLiteral("E(%1)").arg(inner);
    if (auto* j = dynamic_cast<const TPlanJoinTypeNode*>(node))
        return QStringLiteral("%1#%2(%3)").arg(j->Text).arg(int(j->JoinType)).arg(inner);
    if (auto* t = dynamic_cast<const TPlanTableSpecifier*>(node)) {
        const char* access = t->AccessType == ptatNatural ? "N" : t->AccessType == ptatIndex ? "I" : "O";
        return QStringLiteral("[%1]%2").arg(t->Text, QLatin1String(access)) +
               (inner.isEmpty() ? QString() : QStringLiteral("(%1)").arg(inner));
    }
    if (dynamic_cast<const TPlanTableIndex*>(node)) return QStringLiteral("<%1>").arg(node->Text);
    return QStringLiteral("?(%1)").arg(inner);
}

// The clauses of the parser's tree, ";" between them
inline QString PlanDumpRoot(const TIBFPlanParser& p) {
    QStringList clauses;
    for (int i = 0; i < p.GetRootNode()->Nodes.GetCount(); ++i) clauses << PlanDump(p.GetRootNode()->Nodes.GetItem(i));
    return clauses.join(u';');
}

// Every node's level is its parent's plus one and its Parent is the node that lists it
inline void ExpectPlanLevels(const TPlanNode* node) {
    for (int i = 0; i < node->Nodes.GetCount(); ++i) {
        const TPlanNode* kid = node->Nodes.GetItem(i);
        EXPECT_EQ(kid->Parent, node);
        EXPECT_EQ(kid->Level, node->Level + 1);
        ExpectPlanLevels(kid);
    }
}

// The start of the message for a table read without NATURAL, INDEX or ORDER; the rest of the
// text follows it
inline const QString kPlanAccessNotFound = QStringLiteral(
    "TPlanParser.ParsePlanItem: Unrecognized PLAN syntax -- \"NATURAL\", \"INDEX\" or \"ORDER\" not found after alias: ");

// PLAN JOIN (T0 NATURAL, ..., Tn-1 NATURAL)
inline QString ManyTablesPlan(int n) {
    QStringList t;
    for (int i = 0; i < n; ++i) t << QStringLiteral("T%1 NATURAL").arg(i);
    return QStringLiteral("PLAN JOIN (%1)").arg(t.join(QStringLiteral(", ")));
}

}  // namespace klrtest
