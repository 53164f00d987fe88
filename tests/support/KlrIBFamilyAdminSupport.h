// What the family modules' administration window tests share (TFamilyAdminTest over a module
// record of KlrIBFamilyRegistrationSupport.h): the registration fixture with a language factory,
// a settings store holding the settings these windows read, and a prompter script that answers
// questions in order, records every text shown (the message window's rows too) and hands the
// module's own dialogs to the test.
#pragma once

#include <deque>
#include <functional>

#include <QtCore/QBuffer>
#include <QtWidgets/QDialog>

#include "KlrIBFamilyRegistrationSupport.h"
#include "KPrompter.h"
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

    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvSettings> settings;
    std::unique_ptr<TtvLanguageFactory> language;
    std::deque<int> answers;
    std::function<int(QDialog*)> onDialog;
    QStringList shown;
    QString fileAnswer, lastFilter;
};

}  // namespace klrtest
