/*
 * Chooses the image index for an object, for a kind of object or for a folder. For an object, the
 * interfaces it supports give a first index, which its schema and then its database may replace.
 * The lookups by kind know nothing of an object's state, so they give one fixed number per kind,
 * or per constraint type for constraints.
 */
#include "uKLR_ObjectImages.h"

#include "uKLR_DBInterfaces.h"

namespace {

int ConstraintImage(TKLR_ConstraintType type) {
    switch (type) {
    case ctCheckConstraint: return 107;
    case ctUniqueConstraint: return 143;
    case ctPrimaryKeyConstraint: return 109;
    case ctForeignKeyConstraint: return 108;
    default: return -1;
    }
}

// The index of the first interface the object supports, in the fixed order of the tests
int InterfaceImage(IKLR_BaseInterface* object) {
    // The order of the tests is part of the result: an object that supports two of these
    // interfaces gets the image of the earlier one, so moving a test can change what is drawn.
    if (Supports<IKLR_Schema>(object)) return 3;
    if (auto* t = Supports<IKLR_Table>(object)) {
        // Password protection outranks the table type: a protected external table gets 288, not
        // 287.
        if (t->GetPasswordProtected()) return 288;
        switch (t->GetTableType()) {
        case tabExternal: return 287;
        case tabGlobalTemporary: return 261;
        default: return 1;
        }
    }
    if (Supports<IKLR_View>(object)) return 33;
    if (auto* i = Supports<IKLR_Index>(object)) {
        // Activity shows only on expression indexes, 258 when active and 259 when not; any other
        // index gets 5 either way.
        if (i->IsExpressionIndex()) return i->GetActive() ? 258 : 259;
        return 5;
    }
    if (Supports<IKLR_Trigger>(object)) {
        auto* a = Supports<IKLR_Activatable>(object);
        // A trigger that does not support IKLR_Activatable counts as active and gets 45; 145 needs
        // an explicit inactive answer.
        return a && !a->GetActive() ? 145 : 45;
    }
    if (Supports<IKLR_Exception>(object)) return 52;
    auto* column = Supports<IKLR_Column>(object);
    // An expression column that is no table column: the remaining tests do not apply
    if (!column && Supports<IKLR_ExpressionColumn>(object)) return 99;
    if (column) {
        // The key is tested before the computed flag, so a computed column in the primary key gets
        // 98 rather than 99.
        if (column->GetPrimaryKey()) return 98;
        return column->GetIsComputed() ? 99 : 97;
    }
    if (Supports<IKLR_Sequence>(object)) return 41;
    if (Supports<IKLR_Domain>(object)) return 100;
    if (Supports<IKLR_ExternalFunction>(object)) return 216;
    if (auto* c = Supports<IKLR_Constraint>(object)) return ConstraintImage(c->GetConstraintType());
    if (Supports<IKLR_Role>(object)) return 58;
    if (Supports<IKLR_Group>(object)) return 211;
    if (Supports<IKLR_BLOBFilter>(object)) return 133;
    if (Supports<IKLR_StoredProcedure>(object)) return 39;
    if (Supports<IKLR_StoredFunction>(object)) return 11;
    if (Supports<IKLR_StoredModule>(object)) return 254;
    if (Supports<IKLR_User>(object)) return 169;
    if (Supports<IKLR_Alias>(object)) return 250;
    if (auto* p = Supports<IKLR_RoutineParameter>(object)) {
        switch (p->GetParameterType()) {
        case rptIn: return 130;
        case rptInOut: return 180;
        default: return 129;  // out and result
        }
    }
    if (Supports<IKLR_Directory>(object)) return 286;
    if (Supports<IKLR_Library>(object)) return 30;
    if (Supports<IKLR_JavaSource>(object)) return 293;
    if (Supports<IKLR_XMLSchemaCollection>(object)) return 295;
    if (Supports<IKLR_DatabaseDotNetAssembly>(object)) return 280;
    if (Supports<IKLR_DatabaseTrigger>(object)) return 284;
    if (Supports<IKLR_DatabaseSchema>(object)) return 3;
    return -1;
}

}  // namespace

// These numbers repeat the ones InterfaceImage gives an ordinary object of the kind, such as 1 for
// a table and 97 for a column, so a change to one belongs in the other too. A constraint without a
// known type gives -1.
int KLR_GetObjectImage(TKLR_ObjectType objectType, TKLR_ConstraintType constraintType) {
    switch (objectType) {
    case otAlias: return 250;
    case otTable: return 1;
    case otView: return 33;
    case otIndex: return 5;
    case otDomain: return 100;
    case otTrigger: return 45;
    case otStoredProcedure: return 39;
    case otStoredFunction: return 11;
    case otRole: return 58;
    case otDatabaseSchema: return 3;
    case otSequence: return 41;
    case otGroup: return 211;
    case otUser: return 169;
    case otConstraint: return ConstraintImage(constraintType);
    case otException: return 52;
    case otExternalFunction: return 216;
    case otBLOBFilter: return 133;
    case otColumn: return 97;
    case otStoredModule: return 254;
    default: return -1;
    }
}

int KLR_GetObjectImage(IKLR_BaseInterface* object, IKLR_Schema* schema) {
    if (!object) return -1;
    int image = InterfaceImage(object);
    // The schema is asked before the database, so where both set an index the database's stands.
    // Both are also asked when the tests found nothing and image is still -1.
    if (schema) schema->GetObjectImage(object, image);
    if (auto* dbObject = Supports<IKLR_DatabaseObject>(object))
        if (IKLR_Database* db = dbObject->GetDatabase()) db->GetObjectImage(object, image);
    return image;
}

// Folders have numbers of their own: a table is 1, the folder of tables 73. Stored and external
// functions share 75, and kinds without a case, such as roles and users, get -1.
int KLR_GetFolderImage(TKLR_ObjectType objectType) {
    switch (objectType) {
    case otAlias: return 249;
    case otTable: return 73;
    case otView: return 70;
    case otIndex: return 71;
    case otDomain: return 84;
    case otTrigger: return 86;
    case otStoredProcedure: return 72;
    case otStoredFunction:
    case otExternalFunction: return 75;
    case otSequence: return 82;
    case otGroup: return 218;
    case otConstraint: return 80;
    case otException: return 74;
    case otStoredModule: return 255;
    case otLibrary: return 289;
    case otJavaSource: return 292;
    case otXMLSchemaCollection: return 294;
    case otDatabaseSchema: return 296;
    case otDirectory: return 285;
    default: return -1;
    }
}
