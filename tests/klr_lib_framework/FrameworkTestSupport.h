// What the framework window tests share: the widget surroundings (language texts, registry,
// settings, scripted prompter), the framework test module serving InterBase, Firebird and MySQL,
// a home folder of the test's own for the project files, an in-memory secret store and a test
// server registration.
#pragma once

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "KlrTestSupport.h"
#include "ProjectTestSupport.h"
#include "WidgetFixture.h"
#include "uBackupProject.h"
#include "uKLR_GUI.h"
#include "uKLR_SchemaFactory.h"
#include "uRestoreProject.h"

namespace fwtest {

inline QStringList Log() { return qApp->property("klrtest_log").toStringList(); }
inline void ClearLog() { qApp->setProperty("klrtest_log", QStringList()); }
inline void SetFlag(const char* name, bool on) { qApp->setProperty(name, on); }
// Types the text key by key, as a keyboard with every letter would (non-ASCII letters too)
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A registration whose runs are recorded; a test may give it what a run does
class TTestRegistration : public TKLR_ServerRegistration {
public:
    TTestRegistration(TKLR_ConnectionType type, const QString& id, const QString& alias) {
        ServerType = type;
        ID = id;
        Alias = alias;
        Host = QStringLiteral("dbhost");
    }
    void ProcessBackup(TBackupProject* project) override {
        ++Backups;
        if (OnBackup) OnBackup(project);
    }
    void ProcessRestore(TRestoreProject* project) override {
        ++Restores;
        if (OnRestore) OnRestore(project);
    }
    int Backups = 0;
    int Restores = 0;
    std::function<void(TBackupProject*)> OnBackup;
    std::function<void(TRestoreProject*)> OnRestore;
};

// A registered database of the test registration
class TTestDatabase : public TKLR_AvailableDatabaseConnection {
public:
    TTestDatabase(TKLR_ServerRegistration* registration, QString name, QString fullName)
        : TKLR_AvailableDatabaseConnection(registration), Name(std::move(name)), FullName(std::move(fullName)) {}
    QString GetName() override { return Name; }
    QString GetFullDatabaseName() override { return FullName; }
    QString GetExtAttribute(const QString& name) override {
        if (name == QLatin1String("UserName")) return User;
        if (name == QLatin1String("Password")) return Password;
        return QString();
    }
    void FillHintProps(KStringList&) override {}
    QString Name, FullName, User, Password;
};

class FrameworkTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ClearLog();
        SetFlag("klrtest_fw_throw", false);
        SetFlag("klrtest_fw_nooptions", false);
        for (TKLR_SchemaType t : {stInterBase, stFirebird, stMySQL}) {
            saved[t] = SchemaFactory()->GetPackageFile(t);
            SchemaFactory()->SetPackageFile(t, klrtest::TestPluginDir() + QStringLiteral("/klro_test_fwgui.so"));
        }
        home = std::make_unique<klrtest::TempDir>(true);
        FreeBackupProjectManager();
        FreeRestoreProjectManager();
        env = std::make_unique<projtest::Environment>(std::map<QString, projtest::Registration>{
            {QStringLiteral("{FB}"), {QStringLiteral("dbhost"), ctFirebird}},
            {QStringLiteral("{IB}"), {QStringLiteral("dbhost"), ctInterBase}},
            {QStringLiteral("{MY}"), {QStringLiteral("dbhost"), ctMySQL}}});
    }
    void TearDown() override {
        FreeBackupProjectManager();
        FreeRestoreProjectManager();
        env.reset();
        home.reset();
        for (TKLR_SchemaType t : {stInterBase, stFirebird, stMySQL}) SchemaFactory()->SetPackageFile(t, saved[t]);
        WidgetTest::TearDown();
    }
    QString saved[KLR_SCHEMA_TYPE_COUNT];
    std::unique_ptr<klrtest::TempDir> home;
    std::unique_ptr<projtest::Environment> env;
};

}  // namespace fwtest
