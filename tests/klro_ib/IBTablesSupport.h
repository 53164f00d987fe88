// What the table tests share: the settings the name templates and the table read, in a store of
// the test's own under a temporary home, and the statement terminator as the main window sets it.
#pragma once

#include "KlrTestSupport.h"
#include "tvSettings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace ibtables {

struct TemplateSettings {
    TemplateSettings() : home(true) {
        store.Declare(ObjectTemplateSettings(1000));
        store.Declare({SettingKey("TableEditor", 0, 2000), SettingValue("AutomaticPKNaming", 2000, 2001, "1")});
        SetSettings(&store);
        cTerm = QStringLiteral("^^");
        cSetTerm = QStringLiteral("SET TERM ^^ ;");
        cResetTerm = QStringLiteral("SET TERM ; ^^");
    }
    ~TemplateSettings() { SetSettings(nullptr); }

    klrtest::TempDir home;
    TtvSettings store;
};

}  // namespace ibtables
