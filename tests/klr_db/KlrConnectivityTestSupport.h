// Shared pieces of the connectivity tests: recording listeners and a fixture that registers the
// in-process test doubles for some connection types and clears the factory's slots afterwards.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "KlrFakeConnectivity.h"

namespace klrtest {

// Lets a test see which events connections and statements fire, and in which order, and puts
// in-memory doubles in place of the connectivity libraries. The listeners copy the details of an
// event into lists, so they can be checked after the event object is gone. The fixture notes the
// factory's library files, registers the doubles over five types and sets the files again at the
// end, so a derived fixture that overrides SetUp or TearDown has to call these as well.
struct TConnEventRecord {
    TKLR_ConnectionEventType Type;
    TKLR_Connection* Sender;
    TKLR_Session* Session;
    QString Text;
    void* Data;
};

class TRecordingConnectionListener : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    explicit TRecordingConnectionListener(QString name = QString(), QStringList* order = nullptr)
        : Name(std::move(name)), Order(order) {}
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        Events.push_back({e->GetEventType(), e->GetSender(), e->GetSession(), e->GetEventText(), e->GetData()});
        // Several listeners can share one list: with the names a and b, it reads a, b when a was
        // told first.
        if (Order) *Order << Name;
        // Called last, so the callback already finds its own event in Events, and an exception it
        // throws loses no record.
        if (OnEvent) OnEvent(e);
    }
    int Count(TKLR_ConnectionEventType t) const {
        int n = 0;
        for (const auto& r : Events) n += r.Type == t;
        return n;
    }
    QStringList Texts(TKLR_ConnectionEventType t) const {
        QStringList l;
        for (const auto& r : Events)
            if (r.Type == t) l << r.Text;
        return l;
    }
    QString Name;
    QStringList* Order;
    std::vector<TConnEventRecord> Events;
    std::function<void(IKLR_ConnectionEvent*)> OnEvent;
};

class TRecordingStatementListener : public virtual TNonCountedObject, public virtual IKLR_StatementListener {
public:
    void KLR_StatementEvent(IKLR_StatementEvent* e) override {
        Types.push_back(e->GetEventType());
        Senders.push_back(e->GetSender());
        if (Log) *Log << QStringLiteral("statement:%1").arg(int(e->GetEventType()));
    }
    std::vector<TKLR_StatementEventType> Types;
    std::vector<TKLR_Statement*> Senders;
    QStringList* Log = nullptr;
};

// The in-process doubles serve these types while a test runs
class ConnectivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* f = ConnectivityFactory();
        // Must come before the registrations, so that the state noted is the one from before the
        // test.
        for (int t = 0; t < KLR_CONNECTION_TYPE_COUNT; ++t) m_files[t] = f->GetLibraryFile(TKLR_ConnectionType(t));
        f->RegisterInProcess(klrfake::FakeEntryPoints<ctFirebird>());
        f->RegisterInProcess(klrfake::FakeEntryPoints<ctInterBase>());
        f->RegisterInProcess(klrfake::FakeEntryPoints<ctMSSQL>());
        f->RegisterInProcess(klrfake::FakeEntryPoints<ctOracle>());
        f->RegisterInProcess(klrfake::FakeEntryPoints<ctMySQL>());
        klrfake::g_failExecute = false;
    }
    void TearDown() override {
        auto* f = ConnectivityFactory();
        for (int t = 0; t < KLR_CONNECTION_TYPE_COUNT; ++t) f->SetLibraryFile(TKLR_ConnectionType(t), m_files[t]);
        // Keeps the global pointer from outliving a connection that belonged to the test.
        KLR_SetCurrentConnection(nullptr);
        klrfake::g_failExecute = false;
    }
    static std::unique_ptr<TKLR_Connection> NewConnection(TKLR_ConnectionType t = ctFirebird) {
        return std::unique_ptr<TKLR_Connection>(KLR_GetConnection(t));
    }
    QString m_files[KLR_CONNECTION_TYPE_COUNT];
};

}  // namespace klrtest
