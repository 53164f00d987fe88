// Categories and identifiers of what the GUI factories of the object modules supply. Shared by
// the framework, the program and every module; a factory answers nil for a pair the server does
// not have and raises for a pair it does not recognise.
#pragma once

namespace GUICategory {
enum : int {
    EditorPages = 100,     // schema-level pages (database-level: 500, 510, 520)
    Login = 200,           // without schema
    Management = 300,      // with a schema or without one
    Tools = 400,           // schema-level
    Functionality = 500,   // GetGUIFunctionality, and the query builder dialect (schema-level)
};
}

namespace GUIEditorPage {
enum : int {
    PlanAnalyser = 1,
    Statistics = 2,
    Constraint = 10,
    ConstraintOptions = 11,
    Domain = 20,
    Exception = 30,
    Sequence = 40,
    Index = 50,
    IndexOptions = 51,
    Procedure = 60,
    Function = 65,
    Package = 68,
    Table = 70,
    TableOptions = 71,
    IndexList = 75,
    TriggerList = 76,
    ConstraintList = 77,
    View = 80,
    Trigger = 90,
    TriggerOptions = 91,
    ExternalFunction = 100,
    Role = 110,
    RolePrivileges = 111,
    User = 120,
    UserPrivileges = 121,
    Rule = 130,
    Default = 140,
    Group = 150,
    GroupPrivileges = 151,
    Synonym = 160,
    Library = 170,
    JavaSource = 180,
    // Database-level pages
    DatabaseTrigger = 500,
    Assembly = 510,
    DatabaseSchema = 520,
};
}

namespace GUILogin {
enum : int { LoginFrame = 10 };
}

namespace GUIManagement {
enum : int {
    Monitoring1 = 10,
    Connections = 15,
    Locks = 16,
    Locks2 = 17,
    Monitoring2 = 20,
    Monitoring3 = 30,
    Monitoring4 = 40,
    BackupOptions = 500,
    RestoreOptions = 505,
};
}

namespace GUITools {
enum : int { DataPumpOptions = 100, SUIDProcedures = 110 };
}

namespace GUIFunctionality {
enum : int { ObjectRenamer = 1, CodeCompletion = 10, QueryBuilderDialect = 20 };
}
