// The InterBase module's family record: what the units shared with the Firebird module
// (klr_ibfamily) take from the InterBase side. Static members only.
#pragma once

#include "uIBFFamily.h"
#include "uIBFGrantee.h"
#include "uIBFObject.h"

class TDDLList;
struct TIBFScriptTerms;
class TIBSDatabase;
class TIBSDependency;
class TIBSCharacterSet;
class TIBSCharacterSetList;
class TIBSCollation;
class TIBSLoadingGranteeImpl;
class TIBSRoleMember;
struct TIBFTriggerTerms;
class TIBSIndex;
class TIBSTrigger;
class TIBSGenerator;
class TIBSField;
class TIBSPrimaryKeyConstraint;
class TIBSTable;
class TIBSView;
class TIBSUniqueConstraint;
class TIBSReferentialConstraint;
class TIBSCheckConstraint;
class TIBSDomain;
class TIBSException;
class TIBSBLOBFilter;
class TIBSRole;
class TIBSUser;
class TIBSProcedure;
class TIBSUDF;
class TIBSUDFArgument;
class TIBSProcedureParameter;

struct TIBFamily : TFamilyT<stInterBase, TIBSDatabase, TIBSDependency> {
    static const SchemaObjectTable& SchemaObjectClasses();
    static const ObjectTable& ObjectClasses();
    static const ConstraintTable& ConstraintClasses();
    static constexpr const char* CreateSchemaObjectMessage = "Object type not supported for this TIBSDatabase.SchemaObjectFactory.CreateSchemaObject";
    static constexpr TIBFNameStyle NameStyle{'\"', "an SQL-standard keyword"};
    // The server names Firebird (ServerIsFirebird): statements in the forms it accepts
    static bool Firebird3Forms(IKLR_BaseInterface* schema);

    // Grantees (uIBFGrantee.h): roles by their name alone, database users as users
    static constexpr TIBFGrantForms GrantForms{false, true};
    static constexpr const char* GranteeClassName = "TIBSGranteeImpl";
    static constexpr const char* GranteeUnit = "uIBSGrantable";
    // The grantee roles, users and routines make for themselves, and the role member of a name
    // the schema has no user for (uIBFRole.h)
    using LoadingGrantee = TIBSLoadingGranteeImpl;
    using RoleMember = TIBSRoleMember;

    // The catalogue's character sets and collations (uIBFCharacterSetImpl.h)
    using CharacterSet = TIBSCharacterSet;
    using CharacterSetList = TIBSCharacterSetList;
    using Collation = TIBSCollation;

    // Data type definitions (uIBFFieldDef.h): an INT64 storage type shows as NUMERIC; a non-zero
    // scale read before an integer or double storage type makes it NUMERIC; a loaded
    // NUMERIC/DECIMAL answers its precision as its length in dialect 3
    static TKLR_Datatype StoredDatatype(IKLR_Schema*, TKLR_Datatype datatype) { return datatype; }
    static TKLR_Datatype ShownDatatype(TKLR_Datatype datatype) { return datatype == dtInt64 ? dtNumeric : datatype; }
    static bool ScaleMakesNumeric(TKLR_Datatype storage, const QString& scale, bool loading);
    static bool PrecisionReplacesLength(IKLR_Schema* schema) { return Dialect(schema) == d3; }

    // Domains (uIBFDomain.h): the DEFAULT part of CREATE DOMAIN; ALTER DOMAIN writes YESTERDAY,
    // TODAY and TOMORROW as they stand; an extraction ends with the descriptions of the module's
    // scripts (uIBSDescriptionScript.h)
    static QString DomainDefaultClause(TKLR_Datatype datatype, const QString& value);
    static constexpr bool DateWordDefaultsQuoted = false;
    template <class D>
    static void AddDomainDescription(D& domain, TDDLList* list, TMetadataExtractOptions options);

    // Indices (uIBFIndex.h): the full-text flag is ignored; an extraction ends with the
    // descriptions of the module's scripts
    static constexpr bool FullTextIndexRefused = false;
    static constexpr const char* IndexUnit = "uIBSIndex";

    // Generators (uIBFGenerator.h): DROP GENERATOR from version 7.1 on and on Firebird servers
    static bool GeneratorDropStatement(IKLR_Schema* schema);
    template <class I>
    static void AddIndexDescription(I& index, TDDLList* list, TMetadataExtractOptions options);

    // Exceptions (uIBFException.h): an extraction ends with the descriptions of the module's scripts
    template <class E>
    static void AddExceptionDescription(E& exception, TDDLList* list, TMetadataExtractOptions options);
    // Procedure parameters (uIBFProcedureParameter.h): no defaults
    static constexpr bool ParameterDefaults = false;
    // Procedures (uIBFProcedure.h): no parameter defaults; parameter names compare exactly; a
    // whole statement keeps its typed name; an extraction ends with the descriptions of the
    // module's scripts; scripts switch to the terminator ^^
    template <class P>
    static QString ParameterDefaultClause(P*) { return QString(); }
    static constexpr Qt::CaseSensitivity ParameterNameCase = Qt::CaseSensitive;
    static constexpr bool HeaderNameRewritten = false;
    static constexpr const char* ProcedureFileMessage = "File is not an InterBase procedure file.";
    static TIBFScriptTerms ProcedureScriptTerms();
    template <class P>
    static void AddProcedureDescription(P& procedure, TDDLList* list, TMetadataExtractOptions options);
    // External functions (uIBFUDF.h): five mechanisms, a given precision is the length, the
    // input arguments on one line without their mechanism
    static constexpr bool UDFNullMechanism = false;
    static constexpr bool UDFPrecisionOnlyWithScale = false;
    static constexpr bool UDFArgumentLines = false;
    static constexpr const char* UDFArgumentRefusal = "Not an argument of an InterBase external function.";
    // Relations (uIBFRelation.h): the column query reads rdb$field_precision from ODS 10 on; the
    // catalogue's type codes map by the module's table
    static constexpr const char* RelationUnit = "uIBSRelation";
    static bool FieldPrecisionInCatalogue(TIBSDatabase* schema);
    // No identity columns: the auto-increment flag stays off
    static constexpr bool IdentityColumnsKnown = false;
    static bool IdentityInCatalogue(TIBSDatabase*) { return false; }
    static TKLR_Datatype CatalogueDatatype(IKLR_Schema* schema, int fieldType, int subType, int precision);
    // Columns (uIBFField.h): the DEFAULT clause of a column's CREATE TABLE line and of ALTER
    // TABLE ... SET; empty and domain defaults never reach it
    static QString ColumnDefaultClause(TKLR_Datatype datatype, const QString& value);
    // Where defaults and COMPUTED BY sources change through the catalogue: the update that copies
    // the temporary domain's default, and the temporary column's computed source, onto the
    // column (relation and column given as literals)
    static QString TempDomainDefaultCopySQL(const QString& relation, const QString& column);
    static QString TempColumnComputedCopySQL(const QString& relation, const QString& column);
    // Constraint names (uIBFConstraint.h): no limit of its own
    static constexpr int ConstraintNameLimit = 0;
    // Unique constraints (uIBFUniqueConstraint.h): the class named by the error of an unknown key
    // column
    static constexpr const char* UniqueConstraintClassName = "TIBSUniqueConstraint";
    // Triggers (uIBFTrigger.h): one event per trigger, CREATE writes AFTER for any timing but
    // BEFORE, a script frames them with "SET TERM ^^ ;", "^^" and "SET TERM ; ^^", and an
    // extraction ends with the descriptions of the module's scripts
    static constexpr bool MultiActionTriggers = false;
    static constexpr bool CreateTimingFromSet = false;
    static TIBFTriggerTerms TriggerScriptTerms();
    // The check before saving leaves a trigger without operations or timing alone
    static constexpr bool TriggerNeedsOperationsAndTiming = false;
    static constexpr const char* TriggerFileRefusal = "File is not an InterBase trigger file.";
    template <class T>
    static void AddTriggerDescription(T& trigger, TDDLList* list, TMetadataExtractOptions options);
    // Views (uIBFView.h): ALTER VIEW (on Firebird servers) is titled with the view's name; an
    // extraction ends with the descriptions of the module's scripts
    static constexpr bool ViewAlterTitleNamesView = true;
    template <class V>
    static void AddViewDescription(V& view, TDDLList* list, TMetadataExtractOptions options);
    // Tables (uIBFTable.h): CREATE in every extraction, a script's terminator on a line of its
    // own; a global temporary table where the server has them (schema feature 8); with
    // meoObjectDescription (and not meoModified) Firebird servers get COMMENT ON statements for
    // the table and its columns, InterBase servers none (they keep descriptions to the
    // catalogue)
    using Field = TIBSField;
    using PrimaryKey = TIBSPrimaryKeyConstraint;
    static constexpr const char* TableClassName = "TIBSTable";
    static constexpr const char* TableUnit = "uIBSTable";
    static constexpr const char* TableTypeAttribute = "Temporary";
    static constexpr TIBFTableForms TableForms{false, false};
    static bool TableTypeAccepted(IKLR_Schema* schema, TKLR_TableType type);
    static void AddTableDescriptions(IKLR_BaseInterface* table, TDDLList* list, TMetadataExtractOptions options);
    // Column specials (uIBFTableSpecials.h): the classes of the objects they stand for
    using Index = TIBSIndex;
    using Trigger = TIBSTrigger;
    using Generator = TIBSGenerator;
    // Catalogue lists (uIBFSchemaListsImpl.h): the classes the rows become, and the timing and
    // events of a trigger by its catalogue type number
    using Table = TIBSTable;
    using View = TIBSView;
    using UniqueConstraint = TIBSUniqueConstraint;
    using ReferentialConstraint = TIBSReferentialConstraint;
    using CheckConstraint = TIBSCheckConstraint;
    using Domain = TIBSDomain;
    using SchemaException = TIBSException;
    using BLOBFilter = TIBSBLOBFilter;
    using Role = TIBSRole;
    // Grantees (uIBFSchemaListsImpl.h): the class of a server user's copy, and the text raised
    // for a copy that is no grantee
    using User = TIBSUser;
    static constexpr const char* GranteesInternalError = "Internal Error in TIBSDatabase.DoGetGrantees";
    using Procedure = TIBSProcedure;
    using ProcedureParameter = TIBSProcedureParameter;
    using UDF = TIBSUDF;
    using UDFArgument = TIBSUDFArgument;
    // A function's system flag makes it a system function (no statement, never dropped)
    static constexpr bool UDFSystemFlag = false;
    static void CatalogueTriggerType(int typeNumber, TKLR_TriggerFireTiming& timing, TKLR_TriggerFireOperations& operations);
    // Foreign keys (uIBFReferentialConstraint.h): the ON DELETE and ON UPDATE rules are written
    // where the schema has referential actions (feature 7)
    static bool ReferentialActions(IKLR_Schema* schema);
};

extern template struct TFamilyT<stInterBase, TIBSDatabase, TIBSDependency>;
