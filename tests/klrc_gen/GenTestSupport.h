// Small helpers of the klrc_gen tests: a connection listener that records events, a statement
// listener, and the in-process registration of the library's records.
#pragma once

#include <QtCore/QStringList>

#include "uKLRC_Gen.h"
#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Statement.h"

namespace gentest {

class EventLog : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        Types.append(e->GetEventType());
        if (e->GetEventType() == cetServerOutput) Output.append(e->GetEventText());
        Data.append(e->GetData());
    }
    int Count(TKLR_ConnectionEventType t) const { return int(Types.count(t)); }
    QList<TKLR_ConnectionEventType> Types;
    QStringList Output;
    QList<void*> Data;
};

class StatementLog : public virtual TNonCountedObject, public virtual IKLR_StatementListener {
public:
    void KLR_StatementEvent(IKLR_StatementEvent* e) override { Types.append(e->GetEventType()); }
    QList<TKLR_StatementEventType> Types;
};

// The library's records, registered in this process (no plug-in file involved)
inline void RegisterInProcess() {
    ConnectivityFactory()->RegisterInProcess(KLR_ADOEntryPoints());
    ConnectivityFactory()->RegisterInProcess(KLR_ODBCEntryPoints());
}

}  // namespace gentest
