// The settings table: a transcription of the table the program declares, checked item by item,
// the declarations of the editing support and the templates found in it alike, and the store's
// behaviour on a fresh and a filled registry.
#include <set>

#include <gtest/gtest.h>

#include "KRegistry.h"
#include "KlrTestSupport.h"
#include "tvSettings.h"
#include "uEditorSettings.h"
#include "uMainSettings.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

namespace {

// Compares the settings the program declares with a table written out by hand, then runs a store
// against an in-memory registry. The rows describe keys and values alike, and each row is matched
// to its declared item by ID, so a changed name, path or default shows up as a difference. Further
// tests check that names are unique, that the editor and template declarations agree with the main
// table, and that names put together at run time exist. The last test writes with one store and
// reads with a second one over the same registry, as two program runs would.
struct TRow {
    // Relative to KLR_REGISTRY_ROOT, with backslashes between levels and empty for values directly
    // under the root. A key and the values in it carry the same path: key 2122 and value 8236 both
    // have Editors\SQLEditor.
    const char* KeyPath;  // of the item's key (for a key: its own path)
    // Ties a row to its declared item, so it has to be unique over keys and values together. The
    // numbers follow no order and say nothing about the parent key.
    int Id;
    bool IsKey;
    // For a key this is just the last part of its path. Value names are looked up without a key,
    // so they must be unique over the whole table and not only within their own key.
    const char* Name;
    // Kept as text whatever the type: flags are 0 or 1, numbers are decimal digits, and colours
    // are either names or numbers. Keys have an empty string here, which the comparison skips.
    const char* Default;
};

// Row order does not matter, since items are found by ID. A new setting needs a row here as well
// as a higher count in the first test, and each row needs its own ID: only with distinct rows does
// an equal total prove that the store holds nothing beyond this list.
const TRow kTranscription[] = {
    {"Templates", 5, true, "Templates", ""},
    {"Editors", 15, true, "Editors", ""},
    {"Navigator", 71, true, "Navigator", ""},
    {"Catalogs", 75, true, "Catalogs", ""},
    {"Recorder", 57, true, "Recorder", ""},
    {"Tools", 348, true, "Tools", ""},
    {"EnterpriseManager", 83, true, "EnterpriseManager", ""},
    {"AliasResolving", 500, true, "AliasResolving", ""},
    {"FileFilters", 2806, true, "FileFilters", ""},
    {"OpenedWindows", 4446, true, "OpenedWindows", ""},
    {"DBSpecific", 3738, true, "DBSpecific", ""},
    {"Editors\\TableEditor", 81, true, "TableEditor", ""},
    {"Editors\\SQLEditor", 2122, true, "SQLEditor", ""},
    {"Editors\\ProcEditor", 2366, true, "ProcEditor", ""},
    {"Editors\\ViewEditor", 3640, true, "ViewEditor", ""},
    {"Editors\\AutoClose", 19501, true, "AutoClose", ""},
    {"Tools\\VQB", 15219, true, "VQB", ""},
    {"Tools\\DataPump", 21341, true, "DataPump", ""},
    {"DBSpecific\\InterBase", 3739, true, "InterBase", ""},
    {"DBSpecific\\Firebird", 3740, true, "Firebird", ""},
    {"DBSpecific\\MSSQL", 3741, true, "MSSQL", ""},
    {"DBSpecific\\MySQL", 10263, true, "MySQL", ""},
    {"DBSpecific\\NexusDB", 13667, true, "NexusDB", ""},
    {"DBSpecific\\Oracle", 13837, true, "Oracle", ""},
    {"", 67, false, "ShowZNRLogo", "1"},
    {"", 88, false, "PositionLeft", "10"},
    {"", 89, false, "PositionTop", "10"},
    {"", 90, false, "PositionWidth", "600"},
    {"", 91, false, "PositionHeight", "400"},
    {"", 92, false, "PositionWindowState", "0"},
    {"", 97, false, "DontShowBetaBox09", "0"},
    {"", 99, false, "OnlyWarnIfNoMessages", "0"},
    {"", 55, false, "StartWithEM", "1"},
    {"", 479, false, "MainBackgroundColor", "$00A56E3A"},
    {"", 95, false, "OpenWindowsByConnection", "1"},
    {"", 551, false, "OpenWindowsExpanded", "1"},
    {"", 706, false, "DefaultDialect", "3"},
    {"", 1002, false, "OpenWindowsAutostart", "0"},
    {"", 3170, false, "ShowServerIconOnDockTabs", "0"},
    {"", 9696, false, "StatusbarsVisible", "1"},
    {"", 11748, false, "AppUser", ""},
    {"", 11749, false, "AppCompany", ""},
    {"", 12054, false, "TaskbarVisible", "1"},
    {"Templates", 4, false, "UseTemplates", "1"},
    {"Templates", 7, false, "TemplateFolder", ""},
    {"Templates", 1062, false, "Terminator", "^!"},
    {"Templates", 1123, false, "TempConstraintUnique", "U_%TAB%"},
    {"Templates", 1124, false, "TempConstraintCheck", "C_%TAB%"},
    {"Templates", 1125, false, "TempConstraintPrimKey", "PK_%TAB%"},
    {"Templates", 1126, false, "TempConstraintFK", "FK_%TAB%_%REFTAB%"},
    {"Templates", 1533, false, "TempAutoIncGen", "%TAB%_GEN"},
    {"Templates", 1534, false, "TempAutoIncTrigger", "%TAB%_ID"},
    {"Templates", 1748, false, "TempAutoIndexASC", "%TAB%_%FIELD%_A"},
    {"Templates", 1749, false, "TempAutoIndexDESC", "%TAB%_%FIELD%_D"},
    {"Templates", 1823, false, "TempAutoUPPERField", "%TAB%_%FIELD%"},
    {"Templates", 2280, false, "TempSUIDProcS", "%TAB%_S"},
    {"Templates", 2281, false, "TempSUIDProcU", "%TAB%_U"},
    {"Templates", 2282, false, "TempSUIDProcI", "%TAB%_I"},
    {"Templates", 2283, false, "TempSUIDProcD", "%TAB%_D"},
    {"Templates", 2538, false, "TempTrigger", "%TAB%_"},
    {"Templates", 6624, false, "TempNameDOM", "D_"},
    {"Templates", 6625, false, "TempNameTAB", ""},
    {"Templates", 6626, false, "TempNameVW", "V_"},
    {"Templates", 6627, false, "TempNameSP", "P_"},
    {"Templates", 6628, false, "TempNameSF", "F_"},
    {"Templates", 6629, false, "TempNameSEQ", ""},
    {"Templates", 6630, false, "TempNameEX", ""},
    {"Templates", 6631, false, "TempNameEF", "F_"},
    {"Templates", 7858, false, "TempShortNameChars", "3"},
    {"Templates", 8109, false, "TempNameIX", "I_%TAB%_"},
    {"Templates", 8747, false, "TempSUIDProcIU", "%TAB%_IU"},
    {"Templates", 9555, false, "TempNameRUL", "R_"},
    {"Templates", 9556, false, "TempNameDEF", "DEF_"},
    {"Templates", 10555, false, "TempNameCODEVAR", "V_%FIELD%"},
    {"Templates", 13498, false, "TempNameINPUTPARAM", "PIN_"},
    {"Templates", 13499, false, "TempNameOUTPUTPARAM", "POUT_"},
    {"Templates", 13500, false, "TempNameINOUTPARAM", "PIO_"},
    {"Editors", 10, false, "EditorFont", "Lucida Console"},
    {"Editors", 11, false, "EditorFontsize", "9"},
    {"Editors", 48, false, "EditorBColor", "clWindow"},
    {"Editors", 49, false, "EditorGutterColor", "clBtnFace"},
    {"Editors", 69, false, "EditorGutterWidth", "30"},
    {"Editors", 63, false, "EditorLineNumbers", "1"},
    {"Editors", 100, false, "EditorSelColor", "16777215"},
    {"Editors", 101, false, "EditorSelBColor", "8388608"},
    {"Editors", 2046, false, "EditorCodeCompletionOn", "1"},
    {"Editors", 2898, false, "EditorCodeCompletionIncludeSystemRelations", "0"},
    {"Editors", 3079, false, "EditorPlainTextColor", "0"},
    {"Editors", 9417, false, "EditorGridFontSize", "8"},
    {"Editors", 12846, false, "EditorCodeCompletionDelay", "500"},
    {"Editors", 19279, false, "EditorCodeCompletionForceOnly", "0"},
    {"Editors", 26408, false, "EditorGridResizeMode", "4"},
    {"Navigator", 72, false, "NavAutoExpand", "0"},
    {"Navigator", 79, false, "NavSeperateConstraintNodes", "1"},
    {"Navigator", 86, false, "NavShowDatatypes", "1"},
    {"Navigator", 2, false, "NavAutoExpandFields", "1"},
    {"Navigator", 1255, false, "NavColor1", "clWindow"},
    {"Navigator", 1256, false, "NavColor2", "clBlack"},
    {"Navigator", 1257, false, "NavColor3", "clGray"},
    {"Navigator", 1325, false, "NavShowSystemIndices", "1"},
    {"Navigator", 1394, false, "NavShowIndexFields", "1"},
    {"Navigator", 2201, false, "NavAutoShowDescription", "1"},
    {"Navigator", 3264, false, "NavStartDocked", "1"},
    {"Navigator", 6752, false, "NavShowHorizontalScrollbar", "1"},
    {"Navigator", 6995, false, "NavAutoScrollOnFocus", "1"},
    {"Navigator", 8877, false, "NavDefaultTableDblClickAction", "Edit"},
    {"Navigator", 9837, false, "NavQuickBrowseByPK", "1"},
    {"Navigator", 10409, false, "NavShowParameters", "1"},
    {"Navigator", 14009, false, "NavExtractDDLShowOptions", "0"},
    {"Catalogs", 76, false, "AutoPopupSQLCatalog", "1"},
    {"Catalogs", 652, false, "CodeCatalogDocked", "1"},
    {"Catalogs", 653, false, "SQLCatalogDocked", "1"},
    {"Catalogs", 10702, false, "CatalogSharedFolder", ""},
    {"Catalogs", 10997, false, "CatalogUsedSharedCatalogs", "0"},
    {"Catalogs", 24197, false, "CatalogAutoPopupFirstTimeExecute", "1"},
    {"Editors\\TableEditor", 82, false, "AutomaticPKNaming", "1"},
    {"Editors\\TableEditor", 77, false, "TableEditorColorGrid1", "$00FFFFFF"},
    {"Editors\\TableEditor", 78, false, "TableEditorColorGrid2", "$00E0FFFF"},
    {"Editors\\TableEditor", 87, false, "TableEditorColorGrid3", "clNavy"},
    {"Editors\\TableEditor", 3451, false, "TableEditorShowColumnDescription", "1"},
    {"Editors\\TableEditor", 10120, false, "TableEditorOrderByPK", "1"},
    {"Editors\\TableEditor", 24920, false, "TableEditorShowDDLForSubObjects", "1"},
    {"Recorder", 58, false, "RecRecordDDL", "1"},
    {"Recorder", 59, false, "RecRecordDML", "0"},
    {"Tools", 349, false, "DescribeDragFeedLine", "1"},
    {"Tools", 461, false, "DescribeSorted", "1"},
    {"Tools", 601, false, "DescribeDocked", "1"},
    {"Tools", 12363, false, "ClipboardMaxEntries", "20"},
    {"Tools", 12684, false, "ClipboardEnabled", "1"},
    {"EnterpriseManager", 84, false, "EMOnlyNonRegistered", "1"},
    {"EnterpriseManager", 3263, false, "EMStartDocked", "1"},
    {"EnterpriseManager", 11901, false, "EMNeverReExpandServers", "0"},
    {"AliasResolving", 501, false, "AliasUseUP", "0"},
    {"AliasResolving", 502, false, "AliasServerUP", ""},
    {"Editors\\SQLEditor", 2123, false, "SQLEditorShowDialogOnScriptError", "1"},
    {"Editors\\SQLEditor", 2452, false, "SQLEditorAutoShowServerOutput", "1"},
    {"Editors\\SQLEditor", 8236, false, "SQLEditorErrorHeight", "40"},
    {"Editors\\SQLEditor", 9008, false, "SQLEditorFirebirdCloneConnection", "1"},
    {"Editors\\SQLEditor", 9009, false, "SQLEditorBorland InterBaseCloneConnection", "1"},
    {"Editors\\SQLEditor", 12208, false, "SQLEditorEmptyLineIsSeparator", "0"},
    {"Editors\\SQLEditor", 12519, false, "SQLEditorFirebirdFetchAll", "0"},
    {"Editors\\SQLEditor", 12520, false, "SQLEditorBorland InterBaseFetchAll", "0"},
    {"Editors\\SQLEditor", 12521, false, "SQLEditorMySQLFetchAll", "1"},
    {"Editors\\SQLEditor", 12522, false, "SQLEditorMicrosoft SQL ServerFetchAll", "1"},
    {"Editors\\SQLEditor", 12523, false, "SQLEditorOracle DatabaseFetchAll", "0"},
    {"Editors\\SQLEditor", 13171, false, "SQLEditorNexusDBFetchAll", "0"},
    {"Editors\\SQLEditor", 14181, false, "SQLEditorShowSwitchConnectionBox", "1"},
    {"Editors\\SQLEditor", 26157, false, "SQLEditorNoCodeCompletionInScript", "0"},
    {"Editors\\ProcEditor", 2367, false, "ProcEditorShowDomains", "1"},
    {"FileFilters", 2807, false, "FFDatabaseFiles", "*.gdb;*.fdb;*.ib;*.dat;*.fb"},
    {"FileFilters", 2808, false, "FFBackupFiles", "*.gbk;*.bak;*.ibk;*.fbk"},
    {"Editors\\ViewEditor", 3641, false, "ViewEditorShowColumnDescription", "1"},
    {"DBSpecific\\InterBase", 3742, false, "IBDefaultDialect", "3"},
    {"DBSpecific\\InterBase", 4342, false, "IBProcEditorUseGrids", "1"},
    {"DBSpecific\\InterBase", 9143, false, "IBShowTableNameWithIndex", "0"},
    {"DBSpecific\\InterBase", 9279, false, "IBUseUpperCaseByDefault", "1"},
    {"DBSpecific\\Firebird", 3743, false, "FBDefaultDialect", "3"},
    {"DBSpecific\\Firebird", 4343, false, "FBProcEditorUseGrids", "1"},
    {"DBSpecific\\Firebird", 9142, false, "FBShowTableNameWithIndex", "0"},
    {"DBSpecific\\Firebird", 9280, false, "FBUseUpperCaseByDefault", "1"},
    {"DBSpecific\\MSSQL", 9278, false, "MSUseUpperCaseByDefault", "0"},
    {"DBSpecific\\MSSQL", 11294, false, "MSShowOwnerInDBNav", "1"},
    {"OpenedWindows", 4447, false, "OWSQLCatalog", "0"},
    {"OpenedWindows", 4869, false, "OWDescribe", "0"},
    {"OpenedWindows", 4870, false, "OWCodeCatalog", "0"},
    {"OpenedWindows", 5083, false, "OWOpenWindows", "0"},
    {"OpenedWindows", 5298, false, "OWSQLCatalogDockedTo", "00"},
    {"OpenedWindows", 5515, false, "OWCodeCatalogDockedTo", "00"},
    {"OpenedWindows", 5734, false, "OWDescribeDockedTo", "00"},
    {"OpenedWindows", 6175, false, "OWOpenWindowsDockedTabbed", "0"},
    {"OpenedWindows", 6287, false, "OWServerOutputDockedTo", "dockBottom"},
    {"OpenedWindows", 7240, false, "OWDockLeftWidth", "0"},
    {"OpenedWindows", 7733, false, "OWDockRightWidth", "0"},
    {"OpenedWindows", 8618, false, "OWOpenWindowsDockedTo", "dockRight"},
    {"DBSpecific\\MySQL", 10264, false, "MyDefaultTableType", "2"},
    {"DBSpecific\\NexusDB", 13668, false, "NexusDBTimeout", "-1"},
    {"DBSpecific\\NexusDB", 26660, false, "NexusDBRequestLive", "1"},
    {"DBSpecific\\Oracle", 13838, false, "OraIncludeSchemaNameInDDL", "1"},
    {"Tools\\VQB", 15566, false, "VQBGeneralStartPartsFromNewLines1", "1"},
    {"Tools\\VQB", 15567, false, "VQBGeneralStartPartsFromNewLines2", "1"},
    {"Tools\\VQB", 15568, false, "VQBGeneralStartPartsFromNewLines3", "1"},
    {"Tools\\VQB", 15569, false, "VQBGeneralInsertNewLineAfterPartKeywords1", "1"},
    {"Tools\\VQB", 15570, false, "VQBGeneralInsertNewLineAfterPartKeywords2", "1"},
    {"Tools\\VQB", 15571, false, "VQBGeneralInsertNewLineAfterPartKeywords3", "1"},
    {"Tools\\VQB", 15572, false, "VQBGeneralGlobalIndent1", "0"},
    {"Tools\\VQB", 15573, false, "VQBGeneralGlobalIndent2", "2"},
    {"Tools\\VQB", 15574, false, "VQBGeneralGlobalIndent3", "2"},
    {"Tools\\VQB", 15575, false, "VQBGeneralPartIndent1", "2"},
    {"Tools\\VQB", 15576, false, "VQBGeneralPartIndent2", "2"},
    {"Tools\\VQB", 15577, false, "VQBGeneralPartIndent3", "2"},
    {"Tools\\VQB", 15578, false, "VQBSelectInsertNewLineAfterItems1", "1"},
    {"Tools\\VQB", 15579, false, "VQBSelectInsertNewLineAfterItems2", "1"},
    {"Tools\\VQB", 15580, false, "VQBSelectInsertNewLineAfterItems3", "1"},
    {"Tools\\VQB", 15581, false, "VQBFromInsertNewLineAfterItems1", "1"},
    {"Tools\\VQB", 15582, false, "VQBFromInsertNewLineAfterItems2", "1"},
    {"Tools\\VQB", 15583, false, "VQBFromInsertNewLineAfterItems3", "1"},
    {"Tools\\VQB", 15584, false, "VQBFromInsertNewLineAfterJoin1", "0"},
    {"Tools\\VQB", 15585, false, "VQBFromInsertNewLineAfterJoin2", "0"},
    {"Tools\\VQB", 15586, false, "VQBFromInsertNewLineAfterJoin3", "0"},
    {"Tools\\VQB", 15587, false, "VQBWhereInsertNewLineAfterItems1", "1"},
    {"Tools\\VQB", 15588, false, "VQBWhereInsertNewLineAfterItems2", "1"},
    {"Tools\\VQB", 15589, false, "VQBWhereInsertNewLineAfterItems3", "1"},
    {"Tools\\VQB", 15590, false, "VQBWhereInsertNewLineAfterRest1", "1"},
    {"Tools\\VQB", 15591, false, "VQBWhereInsertNewLineAfterRest2", "1"},
    {"Tools\\VQB", 15592, false, "VQBWhereInsertNewLineAfterRest3", "1"},
    {"Tools\\VQB", 15593, false, "VQBWhereIndentForNested1", "1"},
    {"Tools\\VQB", 15594, false, "VQBWhereIndentForNested2", "1"},
    {"Tools\\VQB", 15595, false, "VQBWhereIndentForNested3", "1"},
    {"Tools\\VQB", 15596, false, "VQBGroupByInsertNewLineAfterItems1", "1"},
    {"Tools\\VQB", 15597, false, "VQBGroupByInsertNewLineAfterItems2", "1"},
    {"Tools\\VQB", 15598, false, "VQBGroupByInsertNewLineAfterItems3", "1"},
    {"Tools\\VQB", 15599, false, "VQBHavingInsertNewLineAfterItems1", "1"},
    {"Tools\\VQB", 15600, false, "VQBHavingInsertNewLineAfterItems2", "1"},
    {"Tools\\VQB", 15601, false, "VQBHavingInsertNewLineAfterItems3", "1"},
    {"Tools\\VQB", 15602, false, "VQBHavingInsertNewLineAfterRest1", "1"},
    {"Tools\\VQB", 15603, false, "VQBHavingInsertNewLineAfterRest2", "1"},
    {"Tools\\VQB", 15604, false, "VQBHavingInsertNewLineAfterRest3", "1"},
    {"Tools\\VQB", 18618, false, "VQBHavingIndentForNested1", "0"},
    {"Tools\\VQB", 18619, false, "VQBHavingIndentForNested2", "0"},
    {"Tools\\VQB", 18620, false, "VQBHavingIndentForNested3", "0"},
    {"Tools\\VQB", 19057, false, "VQBWordWrapAt", "80"},
    {"Tools\\VQB", 19058, false, "VQBWordWrapEnabled", "1"},
    {"Tools\\VQB", 24678, false, "VQBFirstTimeExecute", "1"},
    {"Tools\\VQB", 25907, false, "VQBKeywordCase", "1"},
    {"Editors\\AutoClose", 19502, false, "AutoCloseBracket", "1"},
    {"Editors\\AutoClose", 19503, false, "AutoCloseBracketNewLine", "0"},
    {"Editors\\AutoClose", 19504, false, "AutoCloseSquareBracket", "1"},
    {"Editors\\AutoClose", 19505, false, "AutoCloseSquareBracketNewLine", "0"},
    {"Editors\\AutoClose", 19506, false, "AutoCloseQuote", "1"},
    {"Editors\\AutoClose", 19507, false, "AutoCloseDoubleQuote", "1"},
    {"Editors\\AutoClose", 19508, false, "AutoCloseBackTick", "1"},
    {"Editors\\AutoClose", 23718, false, "AutoCloseFirstTimeExecute", "1"},
    {"Editors\\AutoClose", 25405, false, "AutoEncloseBracket", "1"},
    {"Editors\\AutoClose", 25406, false, "AutoEncloseSquareBracket", "1"},
    {"Editors\\AutoClose", 25407, false, "AutoEncloseQuote", "1"},
    {"Editors\\AutoClose", 25408, false, "AutoEncloseDoubleQuote", "1"},
    {"Editors\\AutoClose", 25409, false, "AutoEncloseBackTick", "1"},
    {"Editors\\AutoClose", 25410, false, "AutoEncloseFirstTimeExecute", "1"},
    {"Tools\\DataPump", 21342, false, "DPUseDefaultOptions", "0"},
    {"Tools\\DataPump", 21343, false, "DPDefaultRecordsPerTransaction", "1000"},
    {"Tools\\DataPump", 21808, false, "DPDefaultTransferAllInSingleTransaction", "0"},
    {"Tools\\DataPump", 21809, false, "DPDefaultDontCommitOnError", "0"},
    {"Tools\\DataPump", 21810, false, "DPDefaultEmptyTablesBeforeTransfer", "0"},
    {"Tools\\DataPump", 21811, false, "DPDefaultDisableIndices", "1"},
    {"Tools\\DataPump", 21812, false, "DPDefaultDisableTriggers", "1"},
    {"Tools\\DataPump", 21813, false, "DPDefaultDisableConstraints", "1"},
};


// Gives each caller a store of its own over an empty in-memory registry, so tests share no state
// and leave the user's registry alone. The settings are declared but ReadSettings is not called,
// which leaves every value at its default. The caller owns the store and has to keep it while it
// uses items obtained from it.
std::unique_ptr<TtvSettings> Store() {
    auto s = std::make_unique<TtvSettings>();
    s->SetRegistryStore(KRegistryStore::InMemory());
    DeclareMainSettings(*s);
    return s;
}

}  // namespace

// Checks both directions: equal totals rule out extra items in the store, and the lookup of every
// row by ID rules out missing ones. The counts 24 and 222 are also written out, so removing an
// entry from the program and from the transcription together still fails.
TEST(MainSettingsTable, HoldsTheTwentyFourKeysAndTwoHundredTwentyTwoValuesOfTheTranscription) {
    auto store = Store();
    const TSettings& items = store->Settings();
    int keys = 0, values = 0;
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the variable.
    for (int i = 0; i < items.Count(); ++i) (items[i]->IsKey() ? keys : values)++;
    EXPECT_EQ(keys, 24);
    EXPECT_EQ(values, 222);
    // Stops the test on a mismatch, since an item by item comparison says little when the lists
    // differ in length. The cast keeps both sides signed.
    ASSERT_EQ(items.Count(), int(std::size(kTranscription)));
    for (const TRow& row : kTranscription) {
        // Adds the setting's name to any failure in this pass of the loop; without it a failure
        // would show only the differing values and not the row.
        SCOPED_TRACE(row.Name);
        TSetting* item = items.ItemByID(row.Id);
        // Looks the row up by ID rather than by name, so a renamed item is still found and
        // reported as a name difference. The assertion below has to stop the test on null because
        // the item is dereferenced right after it.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name(), QString::fromUtf8(row.Name));
        EXPECT_EQ(item->IsKey(), row.IsKey);
        EXPECT_EQ(item->GetRegistryKey(), QString::fromUtf8(row.KeyPath));
        if (!row.IsKey) {
            EXPECT_EQ(item->DefaultValue(), QString::fromUtf8(row.Default));
            // Holds only because Store() reads nothing from a registry: a declared value starts
            // out as its default.
            EXPECT_EQ(item->Value(), item->DefaultValue());
        }
    }
}

// Goes through the raw declarations instead of a store, so a duplicate is seen as declared,
// whatever a store would make of it. IDs are compared over keys and values together, names over
// values only, because a lookup by name does not answer a key.
TEST(MainSettingsTable, IdentifiersAreUniqueAndValueNamesUniqueRegardlessOfCase) {
    std::set<int> ids;
    std::set<QString> names;
    for (const TSettingDeclaration& d : MainSettingsTable()) {
        // insert returns false in second when the ID is already in the set; the failure message
        // then names the repeated ID.
        EXPECT_TRUE(ids.insert(d.ItemID).second) << d.ItemID;
        if (!d.IsKey) {
            // Lower case makes names that differ only in case collide, as they would in a lookup:
            // EditorFontsize and EditorFontSize count as one name.
            EXPECT_TRUE(names.insert(QString::fromUtf8(d.Name).toLower()).second) << d.Name;
        }
    }
}

// The editor and template units bring declarations of their own, and the main table repeats them.
// This test keeps the two in step: a setting added or changed on one side only shows up here.
// Items are matched by name; their IDs are not compared.
TEST(MainSettingsTable, HoldsEveryEditorAndTemplateSettingAlike) {
    auto store = Store();
    std::vector<TSettingDeclaration> theirs = KLR_EditorSettingDeclarations(0, 100000);
    const std::vector<TSettingDeclaration> templates = ObjectTemplateSettings(200000);
    // Both lists go into one vector so that a single store can resolve the parents and paths of
    // all of them.
    theirs.insert(theirs.end(), templates.begin(), templates.end());
    // Their own store, to compute their key paths
    TtvSettings own;
    // This store gets no registry, since it is neither read nor written; it only turns the
    // declarations into items with full key paths.
    own.Declare(std::span<const TSettingDeclaration>(theirs));
    int checked = 0;
    for (int i = 0; i < own.Settings().Count(); ++i) {
        const TSetting* mine = own.Settings()[i];
        // Keys are left out because SettingByName throws for them; a wrong key still shows up
        // through the path of the values below it.
        if (mine->IsKey()) continue;
        SCOPED_TRACE(mine->Name().toStdString());
        // Throws when the main table lacks the name, which fails the test right here with the
        // traced name in the output.
        const TSetting& in = store->SettingByName(mine->Name());
        EXPECT_EQ(in.Name().compare(mine->Name(), Qt::CaseInsensitive), 0);
        // Name and path may differ in case, as lookups do not tell the two apart. The default
        // below has to match exactly, because it is a value the program works with.
        EXPECT_EQ(in.GetRegistryKey().compare(mine->GetRegistryKey(), Qt::CaseInsensitive), 0)
            << in.GetRegistryKey().toStdString() << " / " << mine->GetRegistryKey().toStdString();
        EXPECT_EQ(in.DefaultValue(), mine->DefaultValue());
        ++checked;
    }
    // Keeps the test from passing on nothing: with empty lists the loop would compare no setting
    // and report no failure.
    EXPECT_GT(checked, 50);
}

// These names appear nowhere as a whole in the code that asks for them, so a typing error in the
// table or in the builder would surface only when the setting is used. Each combination is
// therefore looked up once here.
TEST(MainSettingsTable, NamesBuiltAtRunTimeAreInTheTable) {
    auto store = Store();
    // FetchAll exists for all six server types, CloneConnection in the loop further down only for
    // two. The part in the middle is the server's display name, spaces included, which is why
    // ctMSSQL gives SQLEditorMicrosoft SQL ServerFetchAll.
    for (TKLR_ConnectionType t : {ctInterBase, ctFirebird, ctMySQL, ctMSSQL, ctOracle, ctNexusDB})
        EXPECT_NO_THROW(store->SettingByName(SQLEditorServerSettingName(t, QStringLiteral("FetchAll"))))
            << SQLEditorServerSettingName(t, QStringLiteral("FetchAll")).toStdString();
    for (TKLR_ConnectionType t : {ctInterBase, ctFirebird})
        EXPECT_NO_THROW(store->SettingByName(SQLEditorServerSettingName(t, QStringLiteral("CloneConnection"))));
    EXPECT_EQ(SQLEditorServerSettingName(ctMSSQL, QStringLiteral("FetchAll")), QStringLiteral("SQLEditorMicrosoft SQL ServerFetchAll"));
    // Takes five option names through levels 1 to 3, which makes 15 lookups. The level is the
    // digit at the end of the name, so GeneralGlobalIndent at level 2 stands for
    // VQBGeneralGlobalIndent2.
    for (const char* option : {"GeneralStartPartsFromNewLines", "GeneralGlobalIndent", "WhereIndentForNested",
                               "HavingIndentForNested", "FromInsertNewLineAfterJoin"})
        for (int level = 1; level <= 3; ++level)
            EXPECT_NO_THROW(store->SettingByName(VQBSettingName(QLatin1String(option), level))) << option << level;
    // The counterpart to the lookups above: MySQL has a FetchAll setting but none for cloning, and
    // an unknown name has to throw. If the store created or defaulted missing names, the checks
    // for no exception would prove nothing.
    EXPECT_THROW(store->SettingByName(QStringLiteral("SQLEditorMySQLCloneConnection")), ETVSettingNotFound);
}

TEST(MainSettingsTable, LookupsIgnoreCaseAndNeverAnswerAKey) {
    auto store = Store();
    EXPECT_EQ(store->SettingByName(QStringLiteral("navshowdatatypes")).ItemID(), 86);
    // The table spells this name EditorFontsize, so callers that write a capital S depend on the
    // lookup ignoring case.
    EXPECT_EQ(store->SettingByName(QStringLiteral("EditorFontSize")).ItemID(), 11);
    // A try block instead of EXPECT_THROW, because the text of the exception is checked too.
    try {
        // Editors is declared, but as the key with ID 15. It has to be reported like an unknown
        // name, since a key has no value a caller could use.
        store->SettingByName(QStringLiteral("Editors"));
        FAIL() << "a key was answered";
    } catch (const ETVSettingNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Setting Editors not found in the Registry."));
    }
}

// Follows three awkward values through a full round trip: an empty text, a flag turned off, and
// text in a numeric setting. Each differs from its default, so a value that was lost on the way
// and replaced by the default would be noticed.
TEST(MainSettingsTable, AFreshRegistryGivesTheDefaultsAndTheStoreKeepsTextAsWritten) {
    klrtest::TempDir home(true);
    // Created outside the inner block and handed to both stores and to the direct reader, so what
    // the first store writes is still there after that store is destroyed.
    auto registry = KRegistryStore::InMemory();
    {
        TtvSettings store;
        store.SetRegistryStore(registry);
        DeclareMainSettings(store);
        // Makes this store the program-wide one before it reads. The pointer has to be reset at
        // the end of the block, because the store is destroyed there and the global would
        // otherwise point to a dead object.
        SetSettings(&store);
        // The registry is still empty, so the checks that follow show that reading does not
        // replace a default with an empty or zero value when the entry is missing.
        store.ReadSettings();
        EXPECT_EQ(store.SettingByName(QStringLiteral("MainBackgroundColor")).GetAsString(), QStringLiteral("$00A56E3A"));
        // A negative default has to survive the conversion from text to number with its sign.
        EXPECT_EQ(store.SettingByName(QStringLiteral("NexusDBTimeout")).GetAsInteger(), -1);
        EXPECT_EQ(store.SettingByName(QStringLiteral("FFDatabaseFiles")).GetAsString(), QStringLiteral("*.gdb;*.fdb;*.ib;*.dat;*.fb"));
        EXPECT_TRUE(store.SettingByName(QStringLiteral("TemplateFolder")).GetAsString().isEmpty());
        // The default is U_%TAB%, so an empty text is a real choice of the user here, and it must
        // not be taken for a missing value later.
        store.SettingByName(QStringLiteral("TempConstraintUnique")).SetAsString(QString());
        store.SettingByName(QStringLiteral("SQLEditorMicrosoft SQL ServerFetchAll")).SetAsBoolean(false);
        // Text that is no number is accepted as it stands; the conversion happens only when the
        // value is read as an integer.
        store.SettingByName(QStringLiteral("PositionWidth")).SetAsString(QStringLiteral("abc"));
        // Must come before the store leaves the block, since the direct reads and the second store
        // see only what has reached the registry.
        store.WriteSettings();
        SetSettings(nullptr);
    }
    KRegistry reg(registry);
    // Reads the registry directly, without a TtvSettings, so the stored form is checked on its
    // own. A mistake made alike in writing and in reading would cancel out in the round trip but
    // not here.
    ASSERT_TRUE(reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + QStringLiteral("\\Editors\\SQLEditor")));
    // A flag is stored as the text 0 or 1, in the same form as the defaults in the table.
    EXPECT_EQ(reg.ReadString(QStringLiteral("SQLEditorMicrosoft SQL ServerFetchAll")), QStringLiteral("0"));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly(KLR_REGISTRY_ROOT + QStringLiteral("\\Templates")));
    // Only the presence of the entry is checked, because presence is what sets a chosen empty text
    // apart from a setting never written, which would read as U_%TAB%.
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("TempConstraintUnique")));
    reg.CloseKey();
    // Plays the second program start: it knows only the declarations and the shared registry. The
    // order matters, with the registry and the declarations in place before ReadSettings looks for
    // stored values.
    TtvSettings again;
    again.SetRegistryStore(registry);
    DeclareMainSettings(again);
    SetSettings(&again);
    again.ReadSettings();
    // Reset as soon as reading is done; the checks below ask this store directly and do not need
    // the global pointer.
    SetSettings(nullptr);
    // An empty text reads back empty, neither as the marker nor as the default
    EXPECT_EQ(again.SettingByName(QStringLiteral("TempConstraintUnique")).GetAsString(), QString());
    // A number that is no number reads as the default
    EXPECT_EQ(again.SettingByName(QStringLiteral("PositionWidth")).GetAsInteger(), 600);
    // The default is 1, so false can only come from the 0 stored by the first store. It also shows
    // that a name with spaces works as a registry value name.
    EXPECT_FALSE(again.SettingByName(QStringLiteral("SQLEditorMicrosoft SQL ServerFetchAll")).GetAsBoolean());
}
