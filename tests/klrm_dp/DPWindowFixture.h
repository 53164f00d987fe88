// The data pump window offscreen: a prompter that answers every question with its default and
// records it, the form registry and the secret store in memory, a folder for project files.
#pragma once

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "fDatapump.h"
#include "uFormRegistry.h"

namespace dptest {

class TAnsweringPrompter : public KScriptedPrompter {
public:
    // The handler captures this and fills in the default answer before it calls OnAsk, so a test
    // can change the answer there or start further work while the question is still open.
    TAnsweringPrompter() {
        SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            // An input question gets mrOk with its own value. Any other kind gets mrYes if Yes is
            // among its buttons, and mrOk if not.
            a.result = r.kind == KPromptRequest::Input ? mrOk : (r.buttons & mbYes ? int(mrYes) : int(mrOk));
            a.value = r.value;
            if (OnAsk) OnAsk(r, a);
            return a;
        });
    }
    std::function<void(const KPromptRequest&, KPromptAnswer&)> OnAsk;
    QStringList Texts() const {
        QStringList t;
        for (const auto& r : Requests()) t << r.text;
        return t;
    }
};

class DataPumpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_SetFormRegistryStore(KRegistryStore::InMemory());
        secrets = std::make_shared<TMemorySecretStore>();
        SetSecretStore(secrets);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The windows go first, while the secret store and the form registry they were created
        // with are still installed.
        windows.clear();
        SetSecretStore(nullptr);
        KLR_SetFormRegistryStore(nullptr);
    }
    TfrmDatapump* NewWindow() {
        windows.emplace_back(KLR_CreateForm<TfrmDatapump>(nullptr, nullptr));
        // The unique_ptr in windows owns the form. If closing also deleted it, the pointer would
        // dangle and clear() would delete it a second time.
        windows.back()->setAttribute(Qt::WA_DeleteOnClose, false);
        return windows.back().get();
    }
    static void SelectType(TfrmDatapump* w, TfrmDatapump::TSide& side, TKLR_ConnectionType type) {
        const int i = w->IndexOfConnectionType(side.cbConnectionType, type);
        // A failed ASSERT leaves only this helper, so the calling test goes on with the type it
        // had before.
        ASSERT_GE(i, 0) << "type " << int(type) << " not offered";
        side.cbConnectionType->setCurrentIndex(i);
        w->ConnectionTypeChanged(side);
    }
    // Processes events until the condition holds or the time is up
    static bool WaitFor(const std::function<bool()>& condition, int ms = 60000) {
        QElapsedTimer t;
        t.start();
        // The condition is tested before the clock, so one that already holds returns true without
        // processing any events.
        while (!condition()) {
            if (t.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    QString File(const QString& name) const { return dir.filePath(name); }

    TAnsweringPrompter prompter;
    std::shared_ptr<TMemorySecretStore> secrets;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TfrmDatapump>> windows;
};

}  // namespace dptest
