// What the Firebird registration tests share: the family's fixture (KlrIBFamilyRegistrationSupport.h)
// over the Firebird module's classes.
#pragma once

#include "KlrIBFamilyRegistrationSupport.h"
#include "dmFirebird.h"
#include "uFBFile.h"
#include "uFBGUIFactory.h"
#include "uFBRegistration.h"
#include "uFBSchema.h"
#include "uKLR_Exceptions.h"

namespace fbreg {

using TTree = klrtest::TEMTree;

// A compile-time bundle of types, constants and static functions, with no per-object state: the
// family fixtures take it as a template argument, TFamilyRegistrationTest below and
// TFamilyAdminTest in FBAdminSupport.h, so a change here reaches both.
struct TFBModule {
    using List = klrfb::TDatabaseList;
    using Server = TFBServerRegistration;
    using Registration = klrfb::TDatabaseRegistration;
    using Session = TFbDatabaseSession;
    using Database = TFBDatabase;
    using File = TFBFile;
    using ShadowFile = TFBShadowFile;
    using Factory = TFBGUIFactory;
    static constexpr const char* FileName = "fbdbs27.klr";
    static constexpr const char* DatabaseClassName = "TFBDatabase";
    static constexpr TKLR_SchemaType SchemaType = stFirebird;
    static constexpr TKLR_ConnectionType ConnectionType = ctFirebird;
    // With auto the pointer's type follows the declaration of FB_CreateSchema; an overload of that
    // name would make the deduction ambiguous.
    static constexpr auto CreateSchema = &FB_CreateSchema;
    static void SetList(klrfb::TDatabaseList* l) { klrfb::SetDatabaseList(l); }
    // Calls dmodFirebird() each time and stores no pointer here, so none is left over after
    // FreeNodeActions.
    static TdmodFirebird* NodeActions() { return dmodFirebird(); }
    static void FreeNodeActions() { FreeDmodFirebird(); }
};

using RegistrationTest = klrtest::TFamilyRegistrationTest<TFBModule>;

using klrtest::RaisedBy;
inline QString ErrorOf(const std::function<void()>& f) { return RaisedBy(f); }

}  // namespace fbreg
