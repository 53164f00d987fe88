// What the family modules' administration window tests share (TFamilyAdminTest over a module
// record of KlrIBFamilyRegistrationSupport.h): the registration fixture with a language factory,
// a settings store holding the settings these windows read, and a prompter script that answers
// questions in order, records every text shown (the message window's rows too) and hands the
// module's own dialogs to the test, and the server login page's table of login cases;
// TFamilyConnectionsTest adds the connections window's answers.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include <QtCore/QBuffer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include "KlrIBFamilyRegistrationSupport.h"
#include "KPrompter.h"
#include "fIBFManServerConnectionsFrame.h"
#include "fIBFServerLoginFrame.h"
#include "fMessage.h"
#include "tvLFactory.h"
#include "tvSettings.h"
#include "uFormRegistry.h"
#include "uSettings.h"

namespace klrtest {

template <class M>
class TFamilyAdminTest : public TFamilyRegistrationTest<M> {
protected:
    void SetUp() override {
        TFamilyRegistrationTest<M>::SetUp();
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        settings = std::make_unique<TtvSettings>();
        settings->SetRegistryStore(registry);
        settings->Declare({SettingKey("Root", 0, 1), SettingValue("OnlyWarnIfNoMessages", 1, 2, "0"),
                           SettingValue("FFDatabaseFiles", 1, 3, "*.gdb;*.fdb;*.ib;*.dat;*.fb"),
                           SettingValue("IBDefaultDialect", 1, 4, "3"), SettingValue("IBUseUpperCaseByDefault", 1, 5, "1"),
                           SettingValue("NavColor1", 1, 6, "clWindow"), SettingValue("NavColor2", 1, 7, "clBlack"),
                           SettingValue("NavColor3", 1, 8, "clGray"), SettingValue("FBDefaultDialect", 1, 9, "3"),
                           SettingValue("FBUseUpperCaseByDefault", 1, 10, "1")});
        SetSettings(settings.get());
        language = std::make_unique<TtvLanguageFactory>();
        language->SetLanguages({QStringLiteral("EN=eng.lng ")});
        language->SetCurrentLanguage(QStringLiteral("EN"));
        language->SetOnLoadLanguageData(
            [](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
        this->prompter.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
    }
    void TearDown() override {
        this->prompter.SetHandler({});
        language.reset();
        SetSettings(nullptr);
        settings.reset();
        KLR_SetFormRegistryStore(nullptr);
        TFamilyRegistrationTest<M>::TearDown();
    }

    KPromptAnswer Answer(const KPromptRequest& r) {
        KPromptAnswer a;
        if (r.kind == KPromptRequest::Dialog) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                shown << QStringLiteral("MESSAGE: ") + m->RowsText();
                a.result = mrOk;
            } else {
                a.result = onDialog ? onDialog(r.dialog) : mrCancel;
            }
            return a;
        }
        shown << r.text;
        if (r.kind == KPromptRequest::OpenFile || r.kind == KPromptRequest::SaveFile) {
            a.result = fileAnswer.isEmpty() ? mrCancel : mrOk;
            a.value = fileAnswer;
            lastFilter = r.filter;
            return a;
        }
        a.result = answers.empty() ? mrCancel : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    }
    // Presses OK (Finish) of a wizard the way its button does and answers what the wizard did
    static int Finish(QDialog* d) {
        d->done(QDialog::Accepted);
        return d->result();
    }
    bool Shown(const QString& part) const {
        for (const QString& s : shown)
            if (s.contains(part)) return true;
        return false;
    }

    // One login the page tests: what is typed, what the tester raises (nullptr: it logs in), the
    // answers given, and what the page then says, asks and holds
    struct TLoginCase {
        const char* name;
        const char* host;
        int protocol;
        const char* error;
        std::deque<int> answers;
        bool result;
        bool tested;
        const char* hostAfter;
        const char* serverName;
        int architectureAfter;
        const char* question;
    };
    // Runs each case on a fresh page of make(), with the login tester in place of the server
    template <class MakeFrame>
    void LoginCases(std::initializer_list<TLoginCase> cases, MakeFrame make) {
        for (const TLoginCase& c : cases) {
            SCOPED_TRACE(c.name);
            shown.clear();
            answers = c.answers;
            bool tested = false;
            QString testedPassword;
            TfrmIBFServerLoginFrame::SetLoginTester([&](const TIBServiceLogin& login) {
                tested = true;
                testedPassword = login.Password;
                if (c.error) throw Exception(QString::fromLatin1(c.error));
            });
            auto f = make();
            ASSERT_TRUE(f);
            f->edServer->setEditText(QString::fromLatin1(c.host));
            f->cbProtocol->setCurrentIndex(c.protocol);
            f->edPassword->setText(QStringLiteral("pw"));
            EXPECT_EQ(f->TestLogin(), c.result);
            EXPECT_EQ(tested, c.tested);
            EXPECT_EQ(f->edServer->currentText().toStdString(), c.hostAfter);
            if (c.tested) {
                EXPECT_EQ(f->LastLogin().ServerName.toStdString(), c.serverName);
                EXPECT_EQ(f->LastLogin().Protocol, c.protocol);
                EXPECT_EQ(f->LastLogin().UserName, QStringLiteral("SYSDBA"));
                EXPECT_EQ(testedPassword, QStringLiteral("pw"));
                EXPECT_EQ(f->LastLogin().Password, QString()) << "no copy kept";
            }
            EXPECT_EQ(f->cbArchitecture->currentIndex(), c.architectureAfter);
            if (c.question) {
                EXPECT_TRUE(Shown(QString::fromLatin1(c.question)));
            }
            if (c.error) {
                const bool classic = QString::fromLatin1(c.error).toUpper().contains(QLatin1String("SERVICES API"));
                EXPECT_EQ(Shown(QStringLiteral("It seems you are using the so-called \"Classic\" architecture")), classic);
                EXPECT_TRUE(Shown(QString::fromLatin1(c.error)));
            }
            if (c.protocol == 0 && c.result) {
                EXPECT_EQ(f->edAlias->text(), QStringLiteral("(local)"));
            }
        }
        TfrmIBFServerLoginFrame::SetLoginTester({});
    }

    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
    std::unique_ptr<TtvLanguageFactory> language;
    std::deque<int> answers;
    std::function<int(QDialog*)> onDialog;
    QStringList shown;
    QString fileAnswer, lastFilter;
};

// The server connections window on answers of the test's own: the databases the services manager
// reports and the users read for each (a database missing from `users` cannot be read)
template <class M>
class TFamilyConnectionsTest : public TFamilyAdminTest<M> {
protected:
    void TearDown() override {
        TfrmIBFManServerConnectionsFrame::SetReaders({}, {});
        TFamilyAdminTest<M>::TearDown();
    }
    void Serve(const QStringList& databases, int attachments, std::map<QString, QStringList> users) {
        m_users = std::move(users);
        TfrmIBFManServerConnectionsFrame::SetReaders(
            [databases, attachments](const TIBServiceLogin&) {
                TIBServerDatabaseInfo info;
                info.Databases = int(databases.size());
                info.Attachments = attachments;
                info.DatabaseNames = databases;
                return info;
            },
            [this](TKLR_ServerRegistration*, const QString& db) {
                const auto it = m_users.find(db);
                if (it == m_users.end()) throw Exception(QStringLiteral("no access"));
                return it->second;
            });
    }
    // The root nodes with their count texts, and a root's children
    static QStringList Roots(QTreeWidget* t) {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(0) + QLatin1Char(' ') +
                     t->topLevelItem(i)->data(0, TfrmIBFManServerConnectionsFrame::StaticTextRole).toString();
        return r;
    }
    static QStringList Children(QTreeWidget* t, int root) {
        QStringList r;
        for (int i = 0; i < t->topLevelItem(root)->childCount(); ++i) r << t->topLevelItem(root)->child(i)->text(0);
        return r;
    }
    std::map<QString, QStringList> m_users;
};

}  // namespace klrtest
