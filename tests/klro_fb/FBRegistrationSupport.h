// What the Firebird registration tests share: the family's fixture (KlrIBFamilyRegistrationSupport.h)
// over the Firebird module's classes.
#pragma once

#include "KlrIBFamilyRegistrationSupport.h"
#include "dmFirebird.h"
#include "uFBGUIFactory.h"
#include "uFBRegistration.h"
#include "uFBSchema.h"
#include "uKLR_Exceptions.h"

namespace fbreg {

using TTree = klrtest::TEMTree;

struct TFBModule {
    using List = klrfb::TDatabaseList;
    using Server = TFBServerRegistration;
    using Registration = klrfb::TDatabaseRegistration;
    using Factory = TFBGUIFactory;
    static constexpr TKLR_SchemaType SchemaType = stFirebird;
    static constexpr TKLR_ConnectionType ConnectionType = ctFirebird;
    static constexpr auto CreateSchema = &FB_CreateSchema;
    static void SetList(klrfb::TDatabaseList* l) { klrfb::SetDatabaseList(l); }
    static void FreeNodeActions() { FreeDmodFirebird(); }
};

using RegistrationTest = klrtest::TFamilyRegistrationTest<TFBModule>;

// The message an action raises, "<no error>" when it raises none
inline QString ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace fbreg
