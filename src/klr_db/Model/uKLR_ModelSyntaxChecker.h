// The model's syntax checker base (see uKLR_ModelRecord.h): the messages of the last check, each
// a text with its level and its place in the source (TSourceInfo: 0-based line, column,
// statement start), kept until the next check empties them. A module's checker derives from it
// and writes PerformSyntaxCheck: ClearMessages, then AddMessage per message the server gives.
//
// Counted: hold a checker in an IPtr from its creation.
#pragma once

#include <vector>

#include "uKLR_DBInterfaces.h"
#include "uKLR_Interface.h"
#include "uKLR_MessageList.h"

namespace klrmodel {

class TSyntaxCheckerBase : public TInterfacedObject, public virtual IKLR_SyntaxChecker {
public:
    int GetMessageCount() override { return m_messages.Count(); }
    TMessageList* GetMessages() override { return &m_messages; }
    QString GetMessage(int index) override { return m_messages.Strings(index); }
    TSourceInfo* GetSourceInfo(int index) override { return &m_infos.at(size_t(index)); }
    // Whether a message of one of the levels is held
    bool GetHasMessages(TMessageLevels levels) override {
        for (const TSourceInfo& info : m_infos)
            if (levels.Contains(info.MaxLevel)) return true;
        return false;
    }
    void ClearMessages() {
        m_messages.Clear();
        m_infos.clear();
    }

protected:
    // One message at its place; its level is the place's
    void AddMessage(const QString& text, const TSourceInfo& info) {
        m_messages.Add(info.MaxLevel, text);
        m_infos.push_back(info);
    }

private:
    TMessageList m_messages;
    std::vector<TSourceInfo> m_infos;
};

}  // namespace klrmodel
