// What the navigator tests over generic data sources share: the shell's surroundings with a main
// window, a registered-database stand-in per test, the navigator opened on a connection the test
// made, and the tree walked by captions.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "NavTreePath.h"
#include "ShellFixture.h"
#include "fDatabaseNavigator.h"
#include "uJobQueue.h"
#include "uKLR_DataSourceDatabase.h"
#include "uNavTreeModel.h"
#include "uNavTreeView.h"

// Readable texts in failure messages
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}'; }

namespace gennav {

class GenNavigatorTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
    }
    void TearDown() override {
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main ? main->NavigatorList() : QList<QPointer<TfrmNavigator>>()))
            delete n.data();
        WaitForJobs();
        m_entries.clear();
        ShellTest::TearDown();
    }
    static void WaitForJobs() {
        klrtest::WaitUntil([] {
            TfrmMain::ProcessMessages();
            return JobQueue()->Idle();
        });
        TfrmMain::ProcessMessages();
    }
    // A stand-in for the source, kept until the test ends
    TKLR_DataSourceDatabase* Entry(TKLR_ConnectionType type, const QString& source) {
        m_entries.push_back(std::make_unique<TKLR_DataSourceDatabase>(type, source));
        return m_entries.back().get();
    }
    // A navigator on the connected connection (taken over), shown as an MDI child
    TfrmDatabaseNavigator* Open(TKLR_DataSourceDatabase* entry, TKLR_Connection* connection) {
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), entry, connection);
        main->AddMDIChild(n);
        n->tvstDatabase->resize(400, 600);
        return n;
    }
    // The node at a path of captions from the first root, expanding on the way
    static TNavTreeNode* Path(TfrmDatabaseNavigator* n, const QStringList& captions) { return navtest::NodeAtPath(n, captions); }
    // The children of the node, expanded first
    static QStringList Children(TfrmDatabaseNavigator* n, TNavTreeNode* node) {
        if (!node) return {};
        n->ExpandNode(node);
        return Captions(node);
    }
    static QStringList Captions(TNavTreeNode* node) { return navtest::ChildCaptions(node); }
    // The children as "caption: static text" lines
    static QStringList Texts(TfrmDatabaseNavigator* n, TNavTreeNode* node) {
        QStringList out;
        if (!node) return out;
        n->ExpandNode(node);
        for (int i = 0; i < node->ChildCount(); ++i)
            out << node->Child(i)->Data.Caption + QStringLiteral(": ") + Static(n, node->Child(i));
        return out;
    }
    static QString Static(TfrmDatabaseNavigator* n, TNavTreeNode* node) {
        TNavTreeModel* m = n->TreeModel();
        return m->data(m->IndexOf(node), TNavTreeModel::StaticTextRole).toString();
    }
    static int Image(TfrmDatabaseNavigator* n, TNavTreeNode* node) {
        TNavTreeModel* m = n->TreeModel();
        return m->data(m->IndexOf(node), TNavTreeModel::ImageIndexRole).toInt();
    }
    static QStringList RootCaptions(TfrmDatabaseNavigator* n) {
        QStringList out;
        for (int i = 0; i < n->TreeModel()->RootCount(); ++i) out << n->TreeModel()->Root(i)->Data.Caption;
        return out;
    }

    std::vector<std::unique_ptr<TKLR_DataSourceDatabase>> m_entries;
};

}  // namespace gennav
