// The check both family modules' PLAN parser harnesses run on arbitrary text: a run ends in its
// step budget or with one of its two exception classes (anything else escapes and fails); every
// node's level is its parent's plus one and IndicesUsed is sorted without regard to case,
// without duplicates.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "uIBFPlanParser.h"

namespace planfuzz {

inline void CheckNode(const TPlanNode* node) {
    for (int i = 0; i < node->Nodes.GetCount(); ++i) {
        const TPlanNode* kid = node->Nodes.GetItem(i);
        if (kid->Parent != node || kid->Level != node->Level + 1) std::abort();
        CheckNode(kid);
    }
}

template <class Parser>
int Run(const uint8_t* data, size_t size) {
    Parser parser;
    parser.PlanText = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        parser.ParsePlan();
    } catch (const EPlanParserError&) {
        // both classes; the tree built so far must still be sound
    }
    if (parser.GetRootNode()->Level != 0 || parser.GetRootNode()->Parent) std::abort();
    CheckNode(parser.GetRootNode());
    const QStringList& used = parser.GetIndicesUsed();
    for (qsizetype i = 1; i < used.size(); ++i)
        if (QString::compare(used[i - 1], used[i], Qt::CaseInsensitive) >= 0) std::abort();
    return 0;
}

}  // namespace planfuzz
