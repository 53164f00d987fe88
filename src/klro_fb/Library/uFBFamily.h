// The Firebird module's family record: what the units shared with the InterBase module
// (klr_ibfamily) take from the Firebird side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFGrantee.h"
#include "uIBFObject.h"

class TDDLList;
struct TIBFScriptTerms;
class TFBSchema;
class TFBDependency;
class TFBCharacterSet;
class TFBCharacterSetList;
class TFBCollation;
class TFBLoadingGranteeImpl;
class TFBRoleMember;
struct TIBFTriggerTerms;
class TFBIndex;
class TFBTrigger;
class TFBGenerator;
class TFBProcedureParameter;
class TFBField;
class TFBPrimaryKeyConstraint;
class TFBTable;
class TFBView;
class TFBUniqueConstraint;
class TFBReferentialConstraint;
class TFBCheckConstraint;
class TFBDomain;
class TFBException;
class TFBBLOBFilter;
class TFBRole;
class TFBUser;
class TFBProcedure;
class TFBUDF;
class TFBUDFArgument;

struct TFBFamily : TFamilyT<stFirebird, TFBSchema, TFBDependency> {
    static const SchemaObjectTable& SchemaObjectClasses();
    static const ObjectTable& ObjectClasses();
    static const ConstraintTable& ConstraintClasses();
    static constexpr const char* CreateSchemaObjectMessage = "Object type not supported for this SchemaObjectFactory.CreateSchemaObject";
    static constexpr TIBFNameStyle NameStyle{'\'', "an SQL92/99 keyword"};
    // The schema's server is Firebird 3 or newer: statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);

    // Grantees (uIBFGrantee.h): a role is written "ROLE <name>"; users are the server's users
    // (gtServerUser), a gtUser grantee has no statement form and no catalogue rows
    static constexpr TIBFGrantForms GrantForms{true, false};
    static constexpr const char* GranteeClassName = "TFBGranteeImpl";
    static constexpr const char* GranteeUnit = "uFBGrantee";
    // The grantee roles, users and routines make for themselves, and the role member of a name
    // the schema has no user for (uIBFRole.h)
    using LoadingGrantee = TFBLoadingGranteeImpl;
    using RoleMember = TFBRoleMember;

    // The catalogue's character sets and collations (uIBFCharacterSetImpl.h)
    using CharacterSet = TFBCharacterSet;
    using CharacterSetList = TFBCharacterSetList;
    using Collation = TFBCollation;

    // Data type definitions (uIBFFieldDef.h): BIGINT below Firebird 1.5 (vUnknown, v1) is held
    // as NUMERIC; a double precision storage type read with a scale is a dialect-1 NUMERIC; a
    // loaded NUMERIC/DECIMAL answers its precision as its length
    static TKLR_Datatype StoredDatatype(IKLR_Schema* schema, TKLR_Datatype datatype);
    static TKLR_Datatype ShownDatatype(TKLR_Datatype datatype) { return datatype; }
    static bool ScaleMakesNumeric(TKLR_Datatype storage, const QString& scale, bool loading) {
        return storage == dtDouble && loading && !scale.isEmpty() && scale != QLatin1String("0");
    }
    static bool PrecisionReplacesLength(IKLR_Schema*) { return true; }

    // Domains (uIBFDomain.h): the DEFAULT part of CREATE DOMAIN is GetDefaultValueSQL's; ALTER
    // DOMAIN writes every date word as a literal; with meoObjectDescription an extraction ends
    // with the statement that gives the description ("Comment for domain"): COMMENT ON DOMAIN
    // from Firebird 3 on, the update of rdb$fields before
    static QString DomainDefaultClause(TKLR_Datatype datatype, const QString& value);
    static constexpr bool DateWordDefaultsQuoted = true;
    template <class D>
    static void AddDomainDescription(D& domain, TDDLList* list, TMetadataExtractOptions options);

    // Indices (uIBFIndex.h): setting the full-text flag raises; with meoObjectDescription an
    // extraction of an index not marked for deletion ends with the statement that gives its
    // description ("Comment for Index"): COMMENT ON INDEX from Firebird 3 on, the update of
    // rdb$indices before
    static constexpr bool FullTextIndexRefused = true;
    static constexpr const char* IndexUnit = "uFBIndex";

    // Generators (uIBFGenerator.h): DROP GENERATOR in every version
    static bool GeneratorDropStatement(IKLR_Schema*) { return true; }
    template <class I>
    static void AddIndexDescription(I& index, TDDLList* list, TMetadataExtractOptions options);

    // Exceptions (uIBFException.h): the item "Comment for exception" after the create or alter
    // statement, COMMENT ON EXCEPTION on Firebird 3, an update of rdb$exceptions before
    template <class E>
    static void AddExceptionDescription(E& exception, TDDLList* list, TMetadataExtractOptions options);
    // Procedure parameters (uIBFProcedureParameter.h): input defaults where the server has them
    // (feature 11, from Firebird 2)
    static constexpr bool ParameterDefaults = true;
    static bool ParameterDefaultsSupported(IKLR_Schema* schema);
    // Procedures (uIBFProcedure.h): the DEFAULT clause of an input parameter where the server has
    // defaults; parameter names compare without regard to case; a whole statement typed in the
    // editor is written with the procedure's own name; the item "Comment for stored procedure"
    // (COMMENT ON PROCEDURE from Firebird 3 on, the update of rdb$procedures before); scripts
    // switch to the program's statement terminator
    static QString ParameterDefaultClause(TFBProcedureParameter* parameter);
    static constexpr Qt::CaseSensitivity ParameterNameCase = Qt::CaseInsensitive;
    static constexpr bool HeaderNameRewritten = true;
    static constexpr const char* ProcedureFileMessage = "File is not an Firebird procedure file.";
    static TIBFScriptTerms ProcedureScriptTerms();
    template <class P>
    static void AddProcedureDescription(P& procedure, TDDLList* list, TMetadataExtractOptions options);
    // External functions (uIBFUDF.h): by reference with NULL (rdb$mechanism 5) too; a precision
    // is the length of the types that take a scale; the input arguments one a line with their
    // mechanism
    static constexpr bool UDFNullMechanism = true;
    static constexpr bool UDFPrecisionOnlyWithScale = true;
    static constexpr bool UDFArgumentLines = true;
    static constexpr const char* UDFArgumentRefusal = "Not an argument of a Firebird external function.";
    // Relations (uIBFRelation.h): the column query reads rdb$field_precision from ODS 10 on; the
    // catalogue's type codes map by the module's table
    static constexpr const char* RelationUnit = "uFBRelation";
    static bool FieldPrecisionInCatalogue(TFBSchema* schema);
    // Identity columns from Firebird 3 on: read from rdb$relation_fields and written GENERATED BY
    // DEFAULT AS IDENTITY; the auto-increment flag of the column
    static constexpr bool IdentityColumnsKnown = true;
    static bool IdentityInCatalogue(TFBSchema* schema);
    static TKLR_Datatype CatalogueDatatype(IKLR_Schema* schema, int fieldType, int subType, int precision);
    // Columns (uIBFField.h): the DEFAULT clause of a column's CREATE TABLE line and of ALTER
    // TABLE ... SET; empty and domain defaults never reach it
    static QString ColumnDefaultClause(TKLR_Datatype datatype, const QString& value);
    // Before Firebird 3, where defaults and COMPUTED BY sources change through the catalogue: the
    // update that copies the temporary domain's default, and the temporary column's computed
    // source, onto the column (relation and column given as literals)
    static QString TempDomainDefaultCopySQL(const QString& relation, const QString& column);
    static QString TempColumnComputedCopySQL(const QString& relation, const QString& column);
    // Constraint names (uIBFConstraint.h): at most 31 characters
    static constexpr int ConstraintNameLimit = 31;
    // Unique constraints (uIBFUniqueConstraint.h): the class named by the error of an unknown key
    // column
    static constexpr const char* UniqueConstraintClassName = "TFBUniqueConstraint";
    // Triggers (uIBFTrigger.h): one trigger fires for any of insert, update and delete, CREATE
    // writes no timing word for a timing of neither BEFORE nor AFTER, a script frames them with
    // the program's terminator lines (cSetTerm, cTerm, cResetTerm), and with meoObjectDescription
    // an extraction ends with "Comment for trigger": COMMENT ON TRIGGER from Firebird 3 on, the
    // update of rdb$triggers before
    static constexpr bool MultiActionTriggers = true;
    static constexpr bool CreateTimingFromSet = true;
    static TIBFTriggerTerms TriggerScriptTerms();
    // The check before saving refuses a trigger without operations or without timing
    static constexpr bool TriggerNeedsOperationsAndTiming = true;
    static constexpr const char* TriggerFileRefusal = "File is not an Firebird trigger file.";
    template <class T>
    static void AddTriggerDescription(T& trigger, TDDLList* list, TMetadataExtractOptions options);
    // Views (uIBFView.h): the one ALTER VIEW item of Firebird 3 is titled "Alter View"; with
    // meoObjectDescription an extraction ends with "Comment for view" and one "Comment for view
    // column" per described column: COMMENT ON VIEW / COMMENT ON COLUMN from Firebird 3 on, the
    // updates of rdb$relations and rdb$relation_fields before
    static constexpr bool ViewAlterTitleNamesView = false;
    template <class V>
    static void AddViewDescription(V& view, TDDLList* list, TMetadataExtractOptions options);
    // Tables (uIBFTable.h): RECREATE in a script, whose terminator ends the statement's last
    // line; the table types normal and external, and from Firebird 3 on global temporary ones
    // too; with meoObjectDescription the statements that give the table's and its columns'
    // descriptions ("Comment for table", "Comment for view column"): COMMENT ON from Firebird 3
    // on, the updates of rdb$relations and rdb$relation_fields before
    using Field = TFBField;
    using PrimaryKey = TFBPrimaryKeyConstraint;
    static constexpr const char* TableClassName = "TFBTable";
    static constexpr const char* TableUnit = "uFBTable";
    static constexpr const char* TableTypeAttribute = "Table Type";
    static constexpr TIBFTableForms TableForms{true, true};
    static bool TableTypeAccepted(IKLR_Schema* schema, TKLR_TableType type);
    static void AddTableDescriptions(IKLR_BaseInterface* table, TDDLList* list, TMetadataExtractOptions options);
    // Column specials (uIBFTableSpecials.h): the classes of the objects they stand for
    using Index = TFBIndex;
    using Trigger = TFBTrigger;
    using Generator = TFBGenerator;
    // Catalogue lists (uIBFSchemaListsImpl.h): the classes the rows become, and the timing and
    // events of a trigger by its catalogue type number
    using Table = TFBTable;
    using View = TFBView;
    using UniqueConstraint = TFBUniqueConstraint;
    using ReferentialConstraint = TFBReferentialConstraint;
    using CheckConstraint = TFBCheckConstraint;
    using Domain = TFBDomain;
    using SchemaException = TFBException;
    using BLOBFilter = TFBBLOBFilter;
    using Role = TFBRole;
    // Grantees (uIBFSchemaListsImpl.h): the class of a server user's copy, and the text raised
    // for a copy that is no grantee
    using User = TFBUser;
    static constexpr const char* GranteesInternalError = "Internal Error in TFBDatabase.DoGetGrantees";
    using Procedure = TFBProcedure;
    using ProcedureParameter = TFBProcedureParameter;
    using UDF = TFBUDF;
    using UDFArgument = TFBUDFArgument;
    // A function's system flag makes it a system function (no statement, never dropped)
    static constexpr bool UDFSystemFlag = true;
    static void CatalogueTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations);
    // Foreign keys (uIBFReferentialConstraint.h): the ON DELETE and ON UPDATE rules always
    static bool ReferentialActions(IKLR_Schema*) { return true; }
};

extern template struct TFamilyT<stFirebird, TFBSchema, TFBDependency>;
