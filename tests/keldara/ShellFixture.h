// What every shell test needs: a home folder of its own (KELDARA_HOME, so the registry file is
// the test's), recorded help calls, a scripted prompter, no command-line switches, and the
// test modules' log. The main window is made by the test (MakeMain) and freed at the end.
#pragma once

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KlrTestSupport.h"
#include "fMain.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uModuleManager.h"
#include "uSettings.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_unique<klrtest::TempDir>(true);
        KLR_SetHelpViewer([this](const QString& file, int context) { help << QStringLiteral("%1#%2").arg(file).arg(context); });
        SetCommandLineArguments({});
        qApp->setProperty("klrtest_log", QStringList());
    }
    void TearDown() override {
        if (main && ModuleManager()) MM_UnloadModules();
        main.reset();
        TfrmMain::ProcessMessages();
        ResetCommandLineArguments();
        KLR_SetHelpViewer(nullptr);
        SetTemplateFolder(QString());
        home.reset();
    }
    TfrmMain* MakeMain() {
        if (main && ModuleManager()) MM_UnloadModules();
        main.reset();
        main = std::make_unique<TfrmMain>();
        // the window is not shown: what waits for its first paint is made at once
        main->CompleteStartup();
        return main.get();
    }
    // Shows the main window and waits for its first activation, which follows its first paint
    static void ShowActivated(TfrmMain* m) {
        m->show();
        QElapsedTimer waited;
        waited.start();
        while (m->FirstActivation() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(m->FirstActivation()) << "the main window's first activation did not come";
    }
    // The registry as a new start would see it
    std::shared_ptr<KRegistryStore> Registry() const { return KRegistryStore::ForCurrentUser(); }
    QString RegistryString(const QString& key, const QString& value) const {
        KRegistry reg(Registry());
        if (!reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + (key.isEmpty() ? QString() : QLatin1Char('\\') + key))) return QStringLiteral("<no key>");
        if (!reg.ValueExists(value)) return QStringLiteral("<no value>");
        return reg.ReadString(value);
    }
    void WriteRegistryString(const QString& key, const QString& value, const QString& text) {
        KRegistry reg(Registry());
        ASSERT_TRUE(reg.OpenKey(KLR_REGISTRY_ROOT + (key.isEmpty() ? QString() : QLatin1Char('\\') + key), true));
        reg.WriteString(value, text);
        reg.CloseKey();
        reg.Flush();
    }
    static QStringList Log() { return qApp->property("klrtest_log").toStringList(); }

    std::unique_ptr<klrtest::TempDir> home;
    KScriptedPrompter prompter;
    QStringList help;
    std::unique_ptr<TfrmMain> main;
};
