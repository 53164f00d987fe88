/*
 * Holds the navigator's popup menus as data: one table of named menus, each with its entries in
 * order. The small makers at the top turn short calls into entry records, and the table is written
 * entirely in terms of them. Actions and handlers are given as text, so the compiler does not
 * check them: a misspelt or renamed one still builds. The table only describes the menus; it
 * creates no menu objects and calls no handler. It is built on the first call of
 * KLR_NavigatorMenuTable and stays unchanged afterwards.
 */
#include "uNavigatorMenuTable.h"

// The makers of the table's items
namespace NavigatorMenuItems {

// The record is filled by position, with the name before the caption, while the makers take the
// name last because it is optional. Act(nullptr, "aExportData") gives an action entry with neither
// name nor caption of its own. Swapping two arguments would still compile, as they are all plain
// strings.
TNavMenuItemDef Act(const char* caption, const char* action, const char* name = nullptr) { return {ikAction, name, caption, action}; }
// The last value is a handler's name here and an action's name in Act; only the kind tells them
// apart, so the kind must match the text given. Several menus share a handler: miExecuteProcClick
// serves the procedure, function and module menus, and miEnableDisableAllIndicesClick the list
// menus of both indices and triggers. A change to such a handler reaches each of them.
TNavMenuItemDef Hnd(const char* caption, const char* handler, const char* name = nullptr) { return {ikHandler, name, caption, handler}; }
// Has no name, so it cannot be looked up; where a separator must be found, Anchor is used.
TNavMenuItemDef Sep() { return {ikSeparator, nullptr, nullptr, nullptr}; }
// A separator that tool modules find by name, to put their entries before it
TNavMenuItemDef Anchor(const char* name) { return {ikSeparator, name, nullptr, nullptr}; }
// A submenu has no action or handler, only children, which may be made by the same makers. The
// fifth value is a flag left off; it has to be written because the children come after it by
// position. The children are taken by value and moved into the record.
TNavMenuItemDef Sub(const char* caption, const char* name, std::vector<TNavMenuItemDef> children) {
    return {ikSubmenu, name, caption, nullptr, false, std::move(children)};
}
// Works on its own copy and returns it, so it can wrap another maker or Writes:
// Hidden(Writes(Hnd(...))) carries both marks, and the order of the two makes no difference. The
// entry stays in the table in its place, only marked.
TNavMenuItemDef Hidden(TNavMenuItemDef item) {
    item.Hidden = true;
    return item;
}
// Sets the mark on the given entry alone. Around a submenu, as with "More DML", the submenu's own
// record is marked and its children keep their flags unset. Nothing derives the mark from the
// action or handler, so an entry has it only if it is wrapped here.
TNavMenuItemDef Writes(TNavMenuItemDef item) {
    item.Writes = true;
    return item;
}
// Gives the entry no name. The constraint menu needs one, so it writes the same action out through
// Act as miDuplicateConstraint.
TNavMenuItemDef D() { return Act(nullptr, "aDuplicate"); }
// The action is the same in each menu and the name differs, as miRenameTable and miRenameView do,
// so that one menu's entry can be told from another's. The database trigger, schema and assembly
// menus pass null and hide the entry.
TNavMenuItemDef R(const char* name) { return Act(nullptr, "aRenameObject", name); }
// Used in the menus of single objects and in list menus alike, so the action has to serve both one
// object and a whole list.
TNavMenuItemDef X() { return Act(nullptr, "aExtractDDL"); }
// In many menus an Anchor named miAfterPrint... follows directly, so the position after this entry
// is where tool modules put theirs. Moving the entry without its anchor would separate the two.
TNavMenuItemDef P() { return Act(nullptr, "aPrintList"); }
// Appears in the table, view, index, domain and alias menus only.
TNavMenuItemDef S() { return Act(nullptr, "aShowDescriptionMenu"); }
// The caption is fixed and the handler tells which list is meant. An object's menu and its list
// menu mostly pass the same one: pmTable and pmTables both use miRefreshTablesClick. The generic
// pair is an exception, with a handler for each menu.
TNavMenuItemDef L(const char* handler) { return Hnd("Refresh List", handler); }
// Stands directly before X() in the menus of single objects; the list menus leave it out.
TNavMenuItemDef CopyDDL() { return Act(nullptr, "aCopyDDL"); }
// The action is aEdit whatever the caption says, so "Edit Table..." and "Edit Tables..." start the
// same one. The entry does not record the kind of object; the caption is only text, and the action
// has to learn its target elsewhere.
TNavMenuItemDef Edit(const char* caption, const char* name = nullptr) { return Act(caption, "aEdit", name); }
// Where an object's menu and its list menu both name this entry, the names must differ: the domain
// menu has miNewDomain2 and the list of domains miNewDomain.
TNavMenuItemDef New(const char* caption, const char* name = nullptr) { return Act(caption, "aNewObject", name); }
// Offered in menus of single objects and in pmGeneric, not in the list menus.
TNavMenuItemDef Drop(const char* caption, const char* name = nullptr) { return Act(caption, "aDrop", name); }

}  // namespace NavigatorMenuItems

// Returns the whole table by reference. The static inside is built once, on the first call, and
// C++ makes that safe even if two threads come first together. Nothing changes the vector later,
// so references to its menus and entries hold until the program's statics are destroyed. The using
// directive stands inside the function to keep one-letter names such as D and X out of the rest of
// the file.
const std::vector<TNavMenuDef>& KLR_NavigatorMenuTable() {
    using namespace NavigatorMenuItems;
    // Each row is a menu's name and its entries from top to bottom; pmGeneric, for example, has
    // three: Drop, a separator and "Refresh List". Menus for single objects come first, then those
    // for lists, named in the plural. No entry name occurs twice in the table, across menus too,
    // and a new one should keep to that so a search by name stays unambiguous. Braced lists hand
    // out their elements as const, so entries and submenus are copied into the vectors, a cost
    // paid only once.
    static const std::vector<TNavMenuDef> menus{
        {"pmTable",
         {Edit("Edit Table..."), New("New Table..."), Drop("Drop Table", "miDropTable"), D(), R("miRenameTable"),
          Writes(Sub("New", "miTableNewSubmenu",
                     {Hnd("Constraint...", "Constraint1Click", "miTableNewConstraint"), Hnd("Index...", "Index1Click", "miTableNewIndex"),
                      Hnd("Trigger...", "miTableNewTriggerClick", "miTableNewTrigger")})),
          Sep(), Writes(Act(nullptr, "aCreateSUIDProcedures", "miCreateSUIDProcedures")), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintTable"),
          Hnd("Quick Browse Data...", "miBrowsedataTableClick", "miBrowseTable"), Hnd("Count Table Rows", "Counttablerows1Click"),
          Writes(Hnd("Delete All Rows", "DeleteAllRows1Click", "miDeleteAllRows")),
          // the statements that change rows, for the SQL editor
          Writes(Sub("More DML", "miMoreDML",
              {Hnd("UPDATE ...", "miDMLUpdateClick", "miDMLUpdate"), Hnd("UPDATE ... WHERE ...", "miDMLUpdateWhereClick", "miDMLUpdateWhere"),
               Hnd("UPDATE ... WHERE ... (with parameters)", "miDMLUpdateWhereParametersClick", "miDMLUpdateWhereParameters"),
               Hnd("INSERT ... INTO ...", "miDMLInsertIntoClick", "miDMLInsertInto"),
               Hnd("INSERT ... INTO ... (with parameters)", "miDMLInsertIntoParametersClick", "miDMLInsertIntoParameters"),
               Hnd("DELETE ... FROM ...", "miDMLDeleteFromClick", "miDMLDeleteFrom"),
               Hnd("DELETE ... FROM ... WHERE ...", "miDMLDeleteFromWhereClick", "miDMLDeleteFromWhere")})),
          Act(nullptr, "aExportData"), Sep(), S(), Sep(), L("miRefreshTablesClick")}},
        {"pmView",
         {Edit("Edit View..."), New("New View..."), Drop("Drop View"), D(), R("miRenameView"),
          Writes(Sub("New", "miViewNewSubmenu", {Hnd("Trigger...", "miTableNewTriggerClick", "miViewNewTrigger")})), Sep(), CopyDDL(), X(), P(),
          Anchor("miAfterPrintView"), Hnd("Quick Browse Data...", "miBrowsedataTableClick", "miBrowseView"), Hnd("Count View Rows", "Counttablerows1Click"),
          Act(nullptr, "aExportData"), Sep(), S(), Sep(), L("miRefreshViewsClick")}},
        {"pmIndex",
         {Edit("Edit Index..."), New("New Index..."), Drop("Drop Index"), D(), R("miRenameIndex"), Sep(),
          Writes(Hnd("Deactivate Index", "miActivateIndexClick", "miActivateIndex")),
          Hidden(Writes(Hnd("Recalculate Index Statistics", "", "miRecalculateIndexStatistics"))), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintIndex"), S(), Sep(),
          L("miRefreshIndicesClick")}},
        {"pmTrigger",
         {Edit("Edit Trigger..."), New("New Trigger..."), Drop("Drop Trigger"), D(), R("miRenameTrigger"), Sep(),
          Writes(Hnd("Deactivate Trigger", "miActivateTriggerClick", "miActivateTrigger")), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintTrigger"),
          L("miRefreshTriggersClick")}},
        {"pmConstraint",
         {Edit("Edit Constraint..."), New("New Constraint..."), Drop("Drop Constraint"), Act(nullptr, "aDuplicate", "miDuplicateConstraint"),
          Writes(Hnd("", "miDeactiveFKIndexClick", "miDeactiveFKIndex")), Sep(), CopyDDL(), X()}},
        {"pmGenerator",
         {Edit("Edit Generator...", "miEditSequence"), New("New Generator...", "miNewSequence2"), Drop("Drop Generator", "miDropSequence"), D(),
          R("miRenameGenerator"), Sep(), Writes(Hnd("Reset Generator", "miResetGeneratorClick", "miResetGenerator")),
          Hnd("Current Value:", "", "miCurrentValue"), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintSequence"), L("miRefreshSequencesClick")}},
        {"pmDomain",
         {Edit("Edit Domain...", "miEditDomain"), New("New Domain...", "miNewDomain2"), Drop("Drop Domain", "miDropDomain"), D(),
          R("miRenameDomain"), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintDomain"), S(), Sep(), L("miRefreshDomainsClick")}},
        {"pmProcedure",
         {Edit("Edit Procedure..."), New("New Procedure..."), Drop("Drop Procedure"), D(), R("miRenameProcedure"), Sep(),
          Hnd("Execute Procedure...", "miExecuteProcClick", "miExecuteProcedure"),
          Hnd("Debug Procedure...", "miDebugProcedureClick", "miDebugProcedure"),
          Writes(Hnd("Re-compile Procedure...", "miRecompileProcedureClick", "miRecompileProcedure")), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintProcedure"),
          L("miRefreshProceduresClick")}},
        {"pmFunction",
         {Edit("Edit Function..."), New("New Function..."), Drop("Drop Function"), D(), R("miRenameFunction"), Sep(),
          Hnd("Execute Function...", "miExecuteProcClick", "miExecuteFunction"),
          Writes(Hnd("Re-compile Function", "miRecompileFunctionClick", "miRecompileFunction")), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintFunction"),
          L("miRefreshFunctionsClick")}},
        {"pmModule",
         {Edit("Edit Module...", "miEditModule"), New("New Module...", "miNewModule2"), Drop("Drop Module", "miDropModule"), D(),
          Hidden(Sep()), Hidden(Hnd("Execute Procedure...", "miExecuteProcClick")), Hidden(Hnd("Debug Procedure...", "miDebugProcedureClick")),
          Hidden(Hnd("Re-compile Procedure...", "miRecompileProcedureClick")), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintModule"),
          L("miRefreshStoredModulesClick")}},
        {"pmException",
         {Edit("Edit Exception..."), New("New Exception..."), Drop("Drop Exception"), D(), Sep(), CopyDDL(), X(), P(), Anchor("miAfterPrintException"),
          L("miRefreshExceptionsClick")}},
        {"pmUDF",
         {Edit("Edit UDF...", "miEditExternalFunction"), New("New UDF...", "miNewExternalFunction2"), Drop("Drop UDF", "miDropExternalFunction"),
          D(), Sep(), CopyDDL(), X(), P(), Sep(), L("miRefreshExternalFunctionsClick")}},
        {"pmDefault",
         {Edit("Edit Default..."), New("New Default..."), Drop("Drop Default"), D(), Sep(), CopyDDL(), X(), Sep(), L("miRefreshDefaultsClick")}},
        {"pmRule", {Edit("Edit Rule..."), New("New Rule..."), Drop("Drop Rule"), D(), Sep(), CopyDDL(), X(), Sep(), L("miRefreshRulesClick")}},
        {"pmAlias",
         {Edit("Edit Alias...", "miEditAlias"), New("New Alias...", "miNewAlias2"), Drop("Drop Alias", "miDropAlias"), D(), R("miRenameAlias"),
          Sep(), CopyDDL(), X(), P(), Sep(), S(), Sep(), L("miRefreshAliassesClick")}},
        {"pmLibrary",
         {Edit("Edit Library..."), New("New Library..."), Drop("Drop Library"), D(), Sep(), CopyDDL(), X(), Sep(), L("miRefreshLibraryClick")}},
        {"pmJavaSource",
         {Edit("Edit Java Source..."), New("New Java Source..."), Drop("Drop Java Source"), D(), Sep(), CopyDDL(), X(), Sep(),
          L("miRefreshJavaSourceClick")}},
        {"pmDBTrigger",
         {Edit("Edit Database Trigger..."), New("New Database Trigger..."), Drop("Drop Database Trigger"), Hidden(D()),
          Hidden(R(nullptr)), Sep(), CopyDDL(), X(), P(), Sep(), L("miRefreshDBTriggersClick")}},
        {"pmDBSchema",
         {Edit("Edit Schema..."), New("New Schema..."), Drop("Drop Schema"), Hidden(D()), Hidden(R(nullptr)), Sep(), CopyDDL(), X(),
          Hidden(P()), Sep(), L("miRefreshDBSchemasClick")}},
        {"pmDBAssembly",
         {Edit("Edit Assembly..."), New("New Assembly..."), Drop("Drop Assembly"), Hidden(D()), Hidden(R(nullptr)), Sep(), CopyDDL(), X(), P(),
          Sep(), L("miDBDotNetAssemblyRefreshClick")}},
        {"pmRole", {Edit("Edit Role..."), New("New Role..."), Drop("Drop Role"), Sep(), CopyDDL(), X()}},
        {"pmUser", {Edit("Edit User..."), New("New User..."), Drop("Drop User"), Sep(), CopyDDL(), X()}},
        {"pmGroup", {Edit("Edit Group..."), New("New Group..."), Drop("Drop Group"), Sep(), CopyDDL(), X()}},
        {"pmGeneric", {Drop("Drop", "miGenericDrop"), Sep(), L("miGenericRefreshListClick")}},
        {"pmSchema",
         {X(), Sep(), Act(nullptr, "aFindObject"), Act(nullptr, "aSearchSearchDB"), Anchor("miSchemaBeforeExport"), Act(nullptr, "aExportMultiple"),
          Writes(Act(nullptr, "aToolsImportData", "miSchemaImportData")), Sep(),
          Writes(Act(nullptr, "aRecomputeIndexSelectivity", "miSchemaRecomputeSelectivity")),
          Writes(Hnd("Reset All Generators", "miResetGeneratorsClick", "miSchemaResetAllGenerators")),
          Writes(Hnd("Re-compile All Procedures", "miRecompileAllProceduresClick", "miSchemaRecompileAllProcedures")),
          Writes(Hnd("Re-compile All Functions", "miRecompileAllFunctionsClick", "miSchemaRecompileAllFunctions")), Sep(), P()}},
        // the list menus
        {"pmTables",
         {Edit("Edit Tables..."), New("New Table..."), X(), P(), Anchor("miAfterPrintTables"), Act(nullptr, "aExportMultiple"),
          Writes(Act(nullptr, "aToolsImportData", "miTablesImportData")), Sep(), L("miRefreshTablesClick")}},
        {"pmViews", {Edit("Edit Views..."), New("New View..."), X(), P(), Anchor("miAfterPrintViews"), Act(nullptr, "aExportMultiple"), Sep(), L("miRefreshViewsClick")}},
        {"pmIndices",
         {Edit("Edit Indices..."), New("New Index...", "miNewIndex"),
          Writes(Hnd("Activate/Deactivate All...", "miEnableDisableAllIndicesClick", "miIndicesActivateAll")),
          Writes(Act(nullptr, "aRecomputeIndexSelectivity", "miIndicesRecomputeSelectivity")), X(), P(), Anchor("miAfterPrintIndices"), L("miRefreshIndicesClick")}},
        {"pmTriggers",
         {Edit("Edit Triggers..."), New("New Trigger...", "miNewTrigger"),
          Writes(Hnd("Activate/Deactivate All...", "miEnableDisableAllIndicesClick", "miTriggersActivateAll")), X(), P(), Anchor("miAfterPrintTriggers"),
          L("miRefreshTriggersClick")}},
        {"pmConstraints", {Edit("Edit Constraints..."), New("New Constraint...", "miNewConstraint"), X()}},
        {"pmGenerators",
         {Edit("Edit Generators...", "miEditSequences"), New("New Generator...", "miNewSequence"),
          Writes(Hnd("Reset All Generators", "miResetGeneratorsClick", "miResetGenerators")), X(), P(), Anchor("miAfterPrintSequences"), L("miRefreshSequencesClick")}},
        {"pmDomains",
         {Edit("Edit Domains...", "miEditDomains"), New("New Domain...", "miNewDomain"), X(), P(), Anchor("miAfterPrintDomains"), L("miRefreshDomainsClick")}},
        {"pmProcedures",
         {Edit("Edit Procedures..."), New("New Procedure..."),
          Writes(Hnd("Re-compile All Procedures", "miRecompileAllProceduresClick", "miRecompileAllProcedures")), X(), P(), Anchor("miAfterPrintProcedures"),
          L("miRefreshProceduresClick")}},
        {"pmFunctions",
         {Edit("Edit Functions..."), New("New Function..."),
          Writes(Hnd("Re-compile All Functions", "miRecompileAllFunctionsClick", "miRecompileAllFunctions")), X(), P(), Anchor("miAfterPrintFunctions"),
          L("miRefreshFunctionsClick")}},
        {"pmModules",
         {Edit("Edit Modules...", "miEditModules"), New("New Module...", "miNewModule"),
          Hidden(Hnd("Re-compile All Procedures", "miRecompileAllProceduresClick")), X(), P(), Anchor("miAfterPrintModules"), L("miRefreshStoredModulesClick")}},
        {"pmExceptions", {Edit("Edit Exceptions..."), New("New Exception..."), X(), P(), Anchor("miAfterPrintExceptions"), L("miRefreshExceptionsClick")}},
        {"pmUDFs",
         {Edit("Edit UDFs...", "miEditExternalFunctions"), New("New UDF...", "miNewExternalFunction"), X(), P(), Sep(),
          L("miRefreshExternalFunctionsClick")}},
        {"pmDefaults", {Edit("Edit Defaults..."), New("New Default..."), X(), Sep(), L("miRefreshDefaultsClick")}},
        {"pmRules", {Edit("Edit Rules..."), New("New Rule..."), X(), Sep(), L("miRefreshRulesClick")}},
        {"pmAliasses",
         {Edit("Edit Aliasses...", "miEditAliasses"), New("New Alias...", "miNewAlias"), X(), P(), Sep(), L("miRefreshAliassesClick")}},
        {"pmLibraries", {Edit("Edit Libraries..."), New("New Library..."), X(), Sep(), L("miRefreshLibraryClick")}},
        {"pmJavaSources", {Edit("Edit Java Sources..."), New("New Java Source..."), X(), Sep(), L("miRefreshJavaSourceClick")}},
        {"pmDBTriggers", {Edit("Edit Database Triggers..."), New("New Database Trigger..."), X(), P(), Sep(), L("miRefreshDBTriggersClick")}},
        {"pmDBAssemblies", {Edit("Edit Assemblies..."), New("New Assembly..."), X(), P(), Sep(), L("miDBDotNetAssemblyRefreshClick")}},
        {"pmDBSchemas", {Edit("Edit Schemas..."), New("New Schema..."), X(), Hidden(P()), Sep(), L("miRefreshDBSchemasClick")}},
        {"pmRoles", {Edit("Edit Roles..."), New("New Role..."), X()}},
        {"pmUsers", {Edit("Edit Users..."), New("New User..."), X()}},
        {"pmGroups", {Edit("Edit Groups..."), New("New Group..."), X()}},
        {"pmGenericList", {L("miGenericListRefreshListClick")}},
    };
    // No copy is made here; a caller that wants to alter a menu has to copy the table or the row
    // itself.
    return menus;
}

