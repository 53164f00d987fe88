// What the tests of the MySQL server processes and server properties windows share: the
// registration fixture (also on the replay server), a prompter that answers the
// questions in turn and keeps the error messages shown, and lookups of rows in the windows'
// trees and grids.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <ostream>

#include <QtWidgets/QTreeWidget>

#include "KlrReplay.h"
#include "MySQLRegistrationSupport.h"
#include "fMessage.h"

// Texts in failure messages as text
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}'; }

namespace mymonitor {

class MonitorFixture : public myreg::MySQLRegistrationFixture {
protected:
    void SetUp() override {
        MySQLRegistrationFixture::SetUp();
        prompter.SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            if (r.kind == KPromptRequest::Dialog) {
                if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) shown << m->RowsText();
                a.result = mrOk;
                return a;
            }
            asked << r.text;
            if (onAsk) onAsk();
            a.result = answers.empty() ? mrCancel : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        });
    }
    void TearDown() override {
        prompter.SetHandler({});
        onAsk = {};
        MySQLRegistrationFixture::TearDown();
    }

    // The texts of a row's columns
    static QStringList Texts(const QTreeWidgetItem* row) {
        QStringList t;
        for (int i = 0; row && i < row->columnCount(); ++i) t << row->text(i);
        return t;
    }
    // The first column of the top rows
    static QStringList Column(const QTreeWidget* tree, int column = 0) {
        QStringList t;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) t << tree->topLevelItem(i)->text(column);
        return t;
    }
    // "name=value" of every row of a two-column grid
    static QStringList Pairs(const QTreeWidget* grid) {
        QStringList t;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            t << grid->topLevelItem(i)->text(0) + QLatin1Char('=') + grid->topLevelItem(i)->text(1);
        return t;
    }
    // The value beside a name in a two-column grid; "<none>" when no row has the name
    static QString Value(const QTreeWidget* grid, const QString& name) {
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            if (grid->topLevelItem(i)->text(0) == name) return grid->topLevelItem(i)->text(1);
        return QStringLiteral("<none>");
    }

    std::deque<int> answers;
    // Runs while a question is up, before it is answered
    std::function<void()> onAsk;
    QStringList asked, shown;
};

// The same with the replay server standing in for MariaDB 10.11 (unknown statements succeed
// without a result), and the window of the test freed before the fixture ends
inline constexpr const char* kReplayedVersion = "10.11.19-MariaDB-0+deb12u1";

template <class TWindow>
class ReplayedMonitorFixture : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        replay = klrreplay::KReplay::Install(ctMySQL);
        replay->SetServerVersion(QLatin1String(kReplayedVersion));
        replay->SetStrict(false);
    }
    void TearDown() override {
        window.reset();
        MonitorFixture::TearDown();
    }
    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TWindow> window;
};

}  // namespace mymonitor
