// What the registration tests share: the family's fixture (KlrIBFamilyRegistrationSupport.h)
// over the InterBase module's classes.
#pragma once

#include "KlrIBFamilyRegistrationSupport.h"
#include "dmServer.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBGUIFactory.h"
#include "uIBSDatabase.h"
#include "uIBSFile.h"
#include "uIBServerRegistration.h"

namespace ibreg {

using TTree = klrtest::TEMTree;

// Gathers the InterBase module's classes, constants and global functions under fixed member names,
// so that the family's fixture template can be compiled against them. Its members are type aliases
// or static, so no instance is needed, and renaming one breaks the templates that look it up by
// that name.
struct TIBModule {
    using List = TDatabaseList;
    using Server = TIBServerRegistration;
    using Registration = TDatabaseRegistration;
    using Session = TIBDatabaseSession;
    using Database = TIBDatabase;
    using File = TIBSFile;
    using ShadowFile = TIBSShadowFile;
    using Factory = TIBGUIFactory;
    static constexpr const char* FileName = "ibdbs27.klr";
    static constexpr const char* DatabaseClassName = "TIBDatabase";
    static constexpr TKLR_SchemaType SchemaType = stInterBase;
    static constexpr TKLR_ConnectionType ConnectionType = ctInterBase;
    // Holds the function's address, so the schema is created only when a caller invokes it.
    static constexpr auto CreateSchema = &IBS_CreateSchema;
    static void SetList(TDatabaseList* l) { SetDatabaseList(l); }
    // A function, not a constant, because dmodServer() has to be called at run time.
    static TdmodServer* NodeActions() { return dmodServer(); }
    static void FreeNodeActions() { FreeDmodServer(); }
};

using RegistrationTest = klrtest::TFamilyRegistrationTest<TIBModule>;

}  // namespace ibreg
