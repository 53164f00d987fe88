// Enumerations, sets and constant tables of the schema object model. Values keep their order:
// their ordinals are stored, compared and used as indices across every module.
#pragma once

#include <array>
#include <cstdint>

#include <QtCore/QString>

#include "uKLR_Set.h"
#include "uKLR_StatedObject.h"
#include "uKLR_Types.h"  // connection types and schema types, with their converters and sets

// These enums are unscoped, so their value names share one namespace across the header: ctUnknown
// belongs to TKLR_ConstraintType, and a new ct value here must not clash with it.
enum TColumnType : uint8_t { ctColumn, ctExpression };
// KLR_SearchNameAndLines reads the first three. foPartialMatch affects only the comparison with
// the name there; source lines are matched by containment with or without it.
enum TFindOption : uint8_t { foCaseSensitive, foPartialMatch, foNoName, foNoDescription };
enum TGrantStatementType : uint8_t { stChangesOnly, stAll };
enum TGranteeType : uint8_t {
    gtUnknown, gtUser, gtRole, gtView, gtProcedure, gtTrigger, gtGroup, gtServerUser, gtServerRole
};
enum TIBSFieldSpecial : uint8_t { fsAutoInc, fsAscIndex, fsDescIndex, fsUpperField, fsUpperFromOri };
enum TIndexSortOrder : uint8_t { soAscending, soDescending, soMultiDirectional, soNone };
enum TKLR_ConstraintType : uint8_t {
    ctUnknown, ctCheckConstraint, ctUniqueConstraint, ctPrimaryKeyConstraint, ctForeignKeyConstraint
};
enum TKLR_DatatypeListOption : uint8_t {
    dloDomainTypes, dloColumnTypes, dloExternalFunctionParamTypes, dloRoutineParamTypes,
    dloProcedureOutputParamTypes, dloFunctionResultTypes
};
// The sets further down sort these into families, but not completely: dtBit, dtBoolean, dtGUID,
// dtSingleChar and dtNSingleChar, among others, are in none of them. Code that branches on the
// sets needs a fallback for such types.
enum TKLR_Datatype : uint8_t {
    dtUnknown, dtBit, dtBoolean, dtGUID, dtVariant, dtSet, dtEnum, dtFilePointer, dtXML, dtCursor,
    dtTable, dtDecimal, dtNumeric, dtInt8, dtInt16, dtInt24, dtInt32, dtInt64, dtWord8, dtWord16,
    dtWord32, dtFloat32, dtDouble, dtExtended, dtDate, dtTime, dtDateTime, dtTimeStamp, dtInterval,
    dtSmallDateTime, dtYear, dtChar, dtVarChar, dtCString, dtNChar, dtNVarChar, dtSingleChar,
    dtNSingleChar, dtTinyBLOB, dtBLOB, dtMediumBLOB, dtLongBLOB, dtBinary, dtVarBinary, dtImage,
    dtTinyText, dtText, dtMediumText, dtLongText, dtNText, dtMoney, dtSmallMoney
};
// Derived from the last value: dtSmallMoney has ordinal 51, which gives 52. A type appended after
// dtSmallMoney must take its place here, or arrays of this size come out too short.
constexpr int KLR_DATATYPE_COUNT = int(dtSmallMoney) + 1;
enum TKLR_DefaultListOption : uint8_t {
    dfloDomainDefaults, dfloColumnDefaults, dfloExternalFunctionParamDefaults, dfloRoutineParamDefaults
};
enum TKLR_Direction : uint8_t { dirUp, dirDown };
enum TKLR_DotNetAssemblyPermission : uint8_t { dnetpSafe, dnetpExternal, dnetpUnsafe };
enum TKLR_Feature : uint8_t {
    feMixedCaseIdentifiers, feObjectDescriptions, feManagementItems, feSingleLineComments,
    feMultiDirectionalIndices, feSystemTables, feOwnerInObjectName, feFullTextIndices,
    feMultipleSchemas, feExpressionIndices, feRenameObject, feStandardSQLPSM, feTriggersOnViews,
    feSQLGrants, feObjectDescriptionInSQL
};
enum TKLR_FunctionNullCallBehaviour : uint8_t { fncbCalledOnNullInput, fncbReturnsNullOnNullInput };
enum TKLR_KeywordType : uint8_t { kwDSQL, kwPSQL };
// TKLR_Database sends leAfterCreate when a list is registered but still empty, before its objects
// are read, so a handler must not expect items at that point.
enum TKLR_ListEventType : uint8_t {
    leItemAdded, leItemRemoved, leItemModified, leBeforeDestroy, leAfterCreate, leBeforeItemReload,
    leItemRenamed
};
// The ordinals do not follow the order of sending: DeleteObject sends oeDelete first and
// oeBeforeDestroy after it. oeObjectDropped comes separately, from ObjectDropped.
enum TKLR_ObjectEventType : uint8_t { oeBeforeDestroy, oeDelete, oeObjectDropped };
// Similar kinds are distinct values and do not stand in for each other: TKLR_Database keeps a list
// for otDatabaseTrigger and otDatabaseSchema, but has none for otTrigger, otSchemaTrigger or
// otSchema.
enum TKLR_ObjectType : uint8_t {
    otUnknown, otAlias, otTable, otView, otRelation, otIndex, otDomain, otTrigger, otStoredProcedure,
    otStoredFunction, otRole, otSequence, otGroup, otUser, otConstraint, otException,
    otComputedField, otExternalFunction, otBLOBFilter, otDataFile, otColumn, otDependency,
    otRoutineParameter, otStoredModule, otServerUser, otServerRole, otDefault, otRule, otSchema,
    otStoredModuleBody, otStoredModuleHeader, otConstant, otVariable, otType, otRecord, otLibrary,
    otJavaSource, otXMLSchemaCollection, otXMLSchema, otSchemaTrigger, otSchemaDotNetAssembly,
    otDatabaseTrigger, otDatabaseDotNetAssembly, otDatabaseSchema, otLogFile, otShadowFile,
    otDirectory
};
constexpr int KLR_OBJECT_TYPE_COUNT = int(otDirectory) + 1;  // 47
enum TKLR_ReferentialRule : uint8_t { rrUnknown, rrRestricted, rrCascade, rrSetNULL, rrSetDefault };
// A parameter that passes a value both ways has its own value, so a test for output parameters has
// to accept rptInOut as well as rptOut.
enum TKLR_RoutineParamType : uint8_t { rptIn, rptOut, rptInOut, rptResult };
enum TKLR_RoutineSQLIndication : uint8_t { rsqlNoSQL, rsqlContainsSQL, rsqlReadsSQL, rsqlWritesSQL };
enum TKLR_RoutineSQLSecurity : uint8_t { rsecDefault, rsecDefiner, rsecInvoker };
enum TKLR_TableType : uint8_t { tabNormal, tabGlobalTemporary, tabExternal };
enum TKLR_TempOnCommitBehaviour : uint8_t { tcbDefault, tcbDeleteRows, tcbPreserveRows };
// Used as a set through TKLR_TriggerFireOperations, so one trigger can combine operations, such as
// insert and update.
enum TKLR_TriggerFireOperation : uint8_t { tfoInsert, tfoUpdate, tfoDelete };
enum TKLR_TriggerFireTime : uint8_t { tftBefore, tftAfter, tftInsteadOf };
enum TKLR_TriggerFireType : uint8_t { tftRow, tftStatement, tftEvent };
// Ordinals rise with severity (0, 1, 2), so levels can be compared with < and >.
enum TMessageLevel : uint8_t { mlMessage, mlWarning, mlError };
enum TMetadataExtractOption : uint8_t {
    meoDrop, meoComments, meoSetGenerator, meoModified, meoObjectDescription, meoScript, meoGrants,
    meoProcedureHeader, meoProcedureBody, meoPrimaryKeyConstraint, meoNoCreateGenerator,
    meoTriggerHeader, meoViewDependenciesTracking, meoVolatile, meoNoSchema
};
enum TNULLsSortOrder : uint8_t { nsoNULLsFirst, nsoNULLsLast };
// Pending states are values of their own: a test for psGranted alone does not match
// psGrantPending.
enum TPrivilegeState : uint8_t {
    psUnknown, psGranted, psNotGranted, psDenied, psGrantPending, psRevokePending, psDenyPending
};
enum TPrivilege : uint8_t {
    prSelect, prInsert, prUpdate, prDelete, prReference, prExecute, prCreate, prDrop, prAlter,
    prIndex, prGrant
};
enum TSearchResultType : uint8_t { srName, srSource, srDescription, srParameter, srField };

using TKLR_ObjectTypes = KSet<TKLR_ObjectType>;
using TKLR_Datatypes = KSet<TKLR_Datatype>;
using TKLR_ConstraintTypes = KSet<TKLR_ConstraintType>;
using TMessageLevels = KSet<TMessageLevel>;
using TPrivileges = KSet<TPrivilege>;
using TFindOptions = KSet<TFindOption>;
using TIBSFieldSpecials = KSet<TIBSFieldSpecial>;
using TKLR_TriggerFireTiming = KSet<TKLR_TriggerFireTime>;
using TKLR_TriggerFireOperations = KSet<TKLR_TriggerFireOperation>;
using TKLR_DefaultListOptions = KSet<TKLR_DefaultListOption>;
using TKLR_DatatypeListOptions = KSet<TKLR_DatatypeListOption>;
using TMetadataExtractOptions = KSet<TMetadataExtractOption>;

// Contains all of TextBlobTypes too, so code that treats long texts differently must test
// TextBlobTypes before this set.
inline constexpr TKLR_Datatypes CharTypes{dtChar,    dtVarChar, dtCString,    dtNChar,    dtNVarChar,
                                          dtTinyText, dtText,   dtMediumText, dtLongText, dtNText};
inline constexpr TKLR_Datatypes DateTimeTypes{dtDate,     dtTime,          dtDateTime, dtTimeStamp,
                                              dtInterval, dtSmallDateTime, dtYear};
// Decimal and numeric are counted here and not in FloatTypes, so membership alone does not say
// that a value has no fraction.
inline constexpr TKLR_Datatypes IntTypes{dtDecimal, dtNumeric, dtInt8,   dtInt16,  dtInt24,
                                         dtInt32,   dtInt64,   dtWord8,  dtWord16, dtWord32};
inline constexpr TKLR_Datatypes FloatTypes{dtFloat32, dtDouble, dtExtended, dtMoney, dtSmallMoney};
// Binary data only; the long text types are in TextBlobTypes, and the two sets have no member in
// common.
inline constexpr TKLR_Datatypes BlobTypes{dtTinyBLOB, dtBLOB,      dtMediumBLOB, dtLongBLOB,
                                          dtBinary,   dtVarBinary, dtImage};
inline constexpr TKLR_Datatypes TextBlobTypes{dtTinyText, dtText, dtMediumText, dtLongText, dtNText};
// otRole, otGroup and otUser are also in DatabaseSecurityObjects, so the object sets are no
// partition and the order of tests can decide the outcome.
inline constexpr TKLR_ObjectTypes SchemaObjects{
    otAlias,     otTable,          otView,   otIndex,         otDomain,       otTrigger,
    otStoredProcedure, otStoredFunction, otRole, otSequence,  otGroup,        otUser,
    otConstraint, otException,     otExternalFunction, otBLOBFilter, otStoredModule, otDefault,
    otRule,      otJavaSource,     otXMLSchemaCollection};
inline constexpr TKLR_ObjectTypes DatabaseSecurityObjects{otRole, otGroup, otUser, otDatabaseSchema};
inline constexpr TKLR_ObjectTypes DatabaseObjects{otDatabaseTrigger, otDatabaseDotNetAssembly, otDatabaseSchema};
// TKLR_Database has no list for these kinds, so its GetObjectList throws for them.
inline constexpr TKLR_ObjectTypes ServerObjects{otServerUser, otServerRole};
// Disjoint from DatabaseObjects although TKLR_Database lists both groups; a check for what it may
// hold has to ask both sets, as LoadDatabaseObject does.
inline constexpr TKLR_ObjectTypes StorageObjects{otDataFile, otLogFile, otShadowFile, otDirectory};
inline constexpr TMessageLevels TMessageLevelAll{mlMessage, mlWarning, mlError};

// Display names of the object kinds, singular and plural, indexed by TKLR_ObjectType
struct TKLR_ObjectTypeName {
    const char* Singular;
    const char* Plural;
};
// Rows must stand in enum order. Too many rows fail to compile, but too few do not: the rows
// missing at the end would hold null pointers.
extern const std::array<TKLR_ObjectTypeName, KLR_OBJECT_TYPE_COUNT> OBJECT_TYPE_NAMES;

// A position in a routine's source, handed around by reference
struct TSourceInfo {
    int32_t Line = 0;      // zero-based
    int32_t Column = 0;
    int32_t StartPos = 0;  // zero-based character offset where the word or statement begins
    // Starts at the lowest level, so a warning or an error compares greater than the initial
    // value.
    TMessageLevel MaxLevel = mlMessage;
};
