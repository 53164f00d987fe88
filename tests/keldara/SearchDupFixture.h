// What the database search, duplicate and print selection tests share: the navigator fixture on
// a Firebird database of their own, filled by the navigator fixture script and a few objects more
// (a procedure that suspends twice, a view whose source holds a quote and non-ASCII letters), and
// a prompter whose answers are queued.
#pragma once

#include <deque>
#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"

namespace navtest {

inline const char* SearchDupExtraScript() {
    return "CREATE VIEW V_ODD_NOTES (ID, NOTE) AS\n"
           "SELECT ID, CAST('Straße' AS VARCHAR(20))\n"
           "FROM \"It's Ünïcødé\";\n"
           "SET TERM ^ ;\n"
           "CREATE PROCEDURE P_TWO_ROWS RETURNS (N INTEGER) AS\n"
           "BEGIN\n"
           "  N = 1;\n"
           "  SUSPEND;\n"
           "  N = 2;\n"
           "  SUSPEND;\n"
           "END^\n"
           "SET TERM ; ^\n";
}

class SearchDupTest : public NavigatorTest {
protected:
    void TearDown() override {
        NavigatorTest::TearDown();
        m_entries.clear();
        m_scratch.reset();
    }
    // The test program's database (made once, with the extra objects)
    klrtest::TFirebirdFixtureDatabase& SearchDatabase() {
        if (!Fixture()) {
            Fixture() = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("searchdup"));
            std::unique_ptr<TKLR_Connection> c = Fixture()->Connect();
            klrtest::RunScript(c.get(), QString::fromUtf8(SearchDupExtraScript()));
        }
        return *Fixture();
    }
    // A database of this test alone (for tests that change it)
    klrtest::TFirebirdFixtureDatabase& Scratch() {
        if (!m_scratch) {
            m_scratch = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("dupscratch"));
            std::unique_ptr<TKLR_Connection> c = m_scratch->Connect();
            klrtest::RunScript(c.get(), QString::fromUtf8(SearchDupExtraScript()));
        }
        return *m_scratch;
    }
    TfrmDatabaseNavigator* OpenOn(klrtest::TFirebirdFixtureDatabase* db = nullptr) {
        m_entries.push_back(Entry(QStringLiteral("searchdup")));
        std::unique_ptr<TKLR_Connection> c = (db ? *db : SearchDatabase()).Connect();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), m_entries.back().get(), c.release());
        main->AddMDIChild(n);
        return n;
    }
    // Answers every question with the results in order (Cancel once they run out), writing each
    // question down
    void Answer(std::vector<int> results) {
        auto queue = std::make_shared<std::deque<int>>(results.begin(), results.end());
        strict.SetHandler([this, queue](const KPromptRequest& r) {
            asked << r.text;
            KPromptAnswer a;
            a.result = queue->empty() ? mrCancel : queue->front();
            if (!queue->empty()) queue->pop_front();
            return a;
        });
    }

    QStringList asked;
    std::vector<std::unique_ptr<klrtest::TTestRegisteredDatabase>> m_entries;
    std::unique_ptr<klrtest::TFirebirdFixtureDatabase> m_scratch;
};

}  // namespace navtest
