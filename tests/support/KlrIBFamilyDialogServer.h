// What the family modules' administration window tests on the Firebird 3 test server share
// (TFamilyDialogServerTest over a module record): scratch databases of the test's own, dropped
// after it, the test server registered with the module, and the cases both modules answer alike:
// a good and a wrong login through the server login page, registering with a good and a wrong
// path and the default character sets, a failed creation, and the connections window's readers
// kept to the test's own databases.
//
// The module record `M` gives, beside what TFamilyAdminTest needs: LoginFrame, RegisterWizard,
// CreateWizard (made with owner and server) and ScratchPrefix ("ibadmin", "fbadmin").
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBFamilyAdminSupport.h"
#include "fIBFManServerConnectionsFrame.h"
#include "fIBSForm.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DB.h"

namespace klrtest {

template <class M>
class TFamilyDialogServerTest : public TFamilyAdminTest<M> {
protected:
    using Base = TFamilyAdminTest<M>;

    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        Base::SetUp();
    }
    void TearDown() override {
        TfrmIBFManServerConnectionsFrame::SetReaders({}, {});
        m_open.clear();
        for (const QString& f : m_drop) {
            try {
                auto c = klrfbtest::NewServerConnection(M::ConnectionType, f);
                c->Connect();
                c->DropDatabase();
            } catch (const Exception&) {
            }
            QFile::remove(f);
        }
        Base::TearDown();
    }

    QString File(const QString& tag) const {
        return QDir(Env("KLR_TEST_FB_DBDIR"))
            .filePath(QStringLiteral("%1_%2_%3.fdb").arg(QLatin1String(M::ScratchPrefix)).arg(QCoreApplication::applicationPid()).arg(tag));
    }
    // A scratch database with its default character set, dropped after the test
    QString Scratch(const QString& tag, const QString& charset = QStringLiteral("NONE")) {
        const QString file = File(tag);
        QFile::remove(file);
        auto c = klrfbtest::NewServerConnection(M::ConnectionType, file);
        KStringList params;
        params.Add(klrfbtest::CreateDatabaseSql(file) + QStringLiteral(" default character set ") + charset);
        c->SetParams(params);
        c->CreateDatabase();
        c->SetParams(KStringList());
        m_drop << file;
        if (c->GetConnected()) c->Disconnect();
        return file;
    }
    // A connection to a scratch database of the test, kept open until the test ends
    void Attach(const QString& file) {
        auto c = klrfbtest::NewServerConnection(M::ConnectionType, file);
        c->Connect();
        m_open.push_back(std::move(c));
    }
    typename M::Server* TestServer(const QString& host = QString()) {
        return dynamic_cast<typename M::Server*>(this->manager->CreateNewServerProject(
            host.isEmpty() ? klrfbtest::ServerName() : host, QStringLiteral("Test server"), Env("KLR_TEST_FB_USER"),
            Env("KLR_TEST_FB_PASSWORD"), QString(), QString(), false, 2, ibaSuperServer, M::ConnectionType));
    }
    // The connections window reads the users of this test's own databases only: the server is
    // shared with tests running at the same time, and an attachment to a database another test is
    // dropping would keep it in use ("object DATABASE is in use")
    template <class Frame>
    void ReadOwnDatabasesOnly() {
        const QStringList own = m_drop;
        TfrmIBFManServerConnectionsFrame::SetReaders({}, [own](TKLR_ServerRegistration* server, const QString& database) {
            return own.contains(database) ? Frame::ReadConnectedUsers(dynamic_cast<typename M::Server*>(server), database)
                                          : QStringList();
        });
    }
    static QTreeWidgetItem* Root(QTreeWidget* t, const QString& text) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == text) return t->topLevelItem(i);
        return nullptr;
    }

    // ---- the cases both modules answer alike

    // The server's answer to a good login, and to a wrong one the error and the question (No ends it)
    void LoginCase() {
        std::unique_ptr<typename M::LoginFrame> f(KLR_CreateForm<typename M::LoginFrame>());
        f->edServer->setEditText(klrfbtest::ServerName());
        f->edUserName->setText(Env("KLR_TEST_FB_USER"));
        f->edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
        EXPECT_TRUE(f->TestLogin());
        EXPECT_TRUE(this->shown.isEmpty()) << this->shown.join(QStringLiteral(" | ")).toStdString();

        const QString wrong = QStringLiteral("wrong-%1").arg(QCoreApplication::applicationPid());
        f->edPassword->setText(wrong);
        this->answers = {mrNo};
        EXPECT_FALSE(f->TestLogin()) << "No ends it";
        EXPECT_TRUE(this->Shown(QStringLiteral("MESSAGE: "))) << "the server's error in the message window";
        EXPECT_FALSE(this->Shown(QStringLiteral("Classic")));
        EXPECT_TRUE(this->Shown(QStringLiteral("Failed to connect - register anyway?")));
        EXPECT_FALSE(this->Shown(wrong)) << "no password in what is shown";
        EXPECT_EQ(f->cbArchitecture->currentIndex(), 0);
    }

    // Databases of the given default character sets registered through the wizard, each set read
    // by "Get Default Characterset"; then a path where no database is: the question, No keeps the
    // wizard open, Cancel leaves it
    void RegisterCase(const QStringList& charsets) {
        typename M::Server* s = TestServer();
        ASSERT_TRUE(s);
        for (const QString& charset : charsets) {
            SCOPED_TRACE(charset.toStdString());
            const QString file = Scratch(charset.toLower(), charset);
            this->shown.clear();
            this->onDialog = [&](QDialog* d) {
                auto* w = qobject_cast<typename M::RegisterWizard*>(d);
                w->edDatabase->setText(file);
                w->DatabaseExit();
                w->cbCharset->setCurrentIndex(w->cbCharset->findText(QStringLiteral("ASCII")));
                w->GetDefaultCharset();
                EXPECT_EQ(w->cbCharset->currentText(), charset);
                return Base::Finish(d);
            };
            typename M::Registration* d = M::RegisterWizard::RegisterDatabase(s);
            ASSERT_TRUE(d);
            EXPECT_TRUE(this->shown.isEmpty()) << "the connection test passed: " << this->shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(d->GetCharset(), charset);
            EXPECT_EQ(d->Alias, QFileInfo(file).fileName());
        }
        EXPECT_EQ(this->list->Count(), charsets.size());

        this->answers = {mrNo};
        this->onDialog = [&](QDialog* dlg) {
            auto* w = qobject_cast<typename M::RegisterWizard*>(dlg);
            w->edDatabase->setText(File(QStringLiteral("missing")));
            w->setResult(-1);
            w->done(QDialog::Accepted);
            EXPECT_EQ(w->result(), -1);
            w->done(QDialog::Rejected);
            return w->result();
        };
        EXPECT_EQ(M::RegisterWizard::RegisterDatabase(s), nullptr);
        EXPECT_TRUE(this->Shown(QStringLiteral("Error while testing connection: \n\r")));
        EXPECT_TRUE(this->Shown(QStringLiteral("Register anyway?")));
        EXPECT_FALSE(this->Shown(Env("KLR_TEST_FB_PASSWORD"))) << "no password in the question";
        EXPECT_EQ(this->list->Count(), charsets.size());
    }

    // A creation the server refuses: its error shown once without the password, nothing
    // registered, the wizard open with what was entered
    void FailedCreationCase() {
        typename M::Server* s = TestServer();
        ASSERT_TRUE(s);
        std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(M::ConnectionType));
        QStringList items;
        monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
        typename M::CreateWizard w(nullptr, s);
        const QString file = QStringLiteral("/no-such-folder-%1/x.fdb").arg(QCoreApplication::applicationPid());
        w.edPrimaryFile->setText(file);
        w.setResult(-1);
        w.done(QDialog::Accepted);
        EXPECT_EQ(w.result(), -1) << "the wizard stays open";
        ASSERT_EQ(this->shown.size(), 1);
        EXPECT_TRUE(this->shown[0].contains(QLatin1String("no-such-folder"))) << this->shown[0].toStdString();
        EXPECT_FALSE(this->shown[0].contains(Env("KLR_TEST_FB_PASSWORD")));
        EXPECT_FALSE(items.isEmpty()) << "the monitor saw the statement";
        for (const QString& item : items) EXPECT_FALSE(item.contains(Env("KLR_TEST_FB_PASSWORD"))) << item.toStdString();
        EXPECT_EQ(this->list->Count(), 0);
        EXPECT_EQ(w.Created(), nullptr);
        EXPECT_EQ(w.edPrimaryFile->text(), file) << "the values stay for another attempt";
    }

    QStringList m_drop;
    std::vector<std::unique_ptr<TKLR_Connection>> m_open;
};

}  // namespace klrtest
