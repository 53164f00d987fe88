/*
 * Holds the tables from which the schema makes its objects, and the schema's own life: creation,
 * clearing, naming, version classification, character sets and the database description. Setting
 * the version string fills Version, Dialect and ODS, and the choice of statement forms here
 * depends on them, so it has to come before SQL is built. Character sets are read on first use and
 * kept until Clear or destruction.
 */
#include "uFBSchema.h"

#include "uFBCharacterSet.h"
#include "uFBCheckConstraint.h"
#include "uFBCollation.h"
#include "uFBDependency.h"
#include "uFBDomain.h"
#include "uFBException.h"
#include "uFBField.h"
#include "uFBGenerator.h"
#include "uFBIndex.h"
#include "uFBProcedure.h"
#include "uFBProcedureParameter.h"
#include "uFBReferentialConstraint.h"
#include "uFBRole.h"
#include "uFBTrigger.h"
#include "uFBTable.h"
#include "uFBUDF.h"
#include "uFBUniqueConstraint.h"
#include "uFBView.h"
#include "uIBFCharacterSetImpl.h"
#include "uIBFFamilyImpl.h"
#include "uIBFSchemaServices.h"
#include "uKLR_Connection.h"

// The classes the factory makes: one row per kind, which each object class adds with its unit,
// for example {otTable, &IBFMake<TFBTable, IKLR_SchemaObject>}
const TFBFamily::SchemaObjectTable& TFBFamily::SchemaObjectClasses() {
    // Built once, on the first call, and shared by every schema. A new object class becomes
    // available to the factory through its row here.
    static const SchemaObjectTable classes = {
        {otDomain, &IBFMake<TFBDomain, IKLR_SchemaObject>},
        {otIndex, &IBFMake<TFBIndex, IKLR_SchemaObject>},
        {otSequence, &IBFMake<TFBGenerator, IKLR_SchemaObject>},
        {otRole, &IBFMake<TFBRole, IKLR_SchemaObject>},
        {otException, &IBFMake<TFBException, IKLR_SchemaObject>},
        {otTrigger, &IBFMake<TFBTrigger, IKLR_SchemaObject>},
        {otView, &IBFMake<TFBView, IKLR_SchemaObject>},
        {otStoredProcedure, &IBFMake<TFBProcedure, IKLR_SchemaObject>},
        {otExternalFunction, &IBFMake<TFBUDF, IKLR_SchemaObject>},
        {otTable, &IBFMake<TFBTable, IKLR_SchemaObject>},
    };
    return classes;
}
const TFBFamily::ObjectTable& TFBFamily::ObjectClasses() {
    static const ObjectTable classes = {
        {otColumn, &IBFMake<TFBField, IKLR_BaseInterface>},
        {otRoutineParameter, &IBFMake<TFBProcedureParameter, IKLR_BaseInterface>},
    };
    return classes;
}
const TFBFamily::ConstraintTable& TFBFamily::ConstraintClasses() {
    // A primary key has a class of its own beside the unique constraint, so the two constraint
    // types need separate rows.
    static const ConstraintTable classes = {
        {ctCheckConstraint, &IBFMake<TFBCheckConstraint, IKLR_Constraint>},
        {ctUniqueConstraint, &IBFMake<TFBUniqueConstraint, IKLR_Constraint>},
        {ctPrimaryKeyConstraint, &IBFMake<TFBPrimaryKeyConstraint, IKLR_Constraint>},
        {ctForeignKeyConstraint, &IBFMake<TFBReferentialConstraint, IKLR_Constraint>},
    };
    return classes;
}

// The caller receives a new schema that is still unclassified: Version is vUnknown until the
// version string is set.
IKLR_Schema* FB_CreateSchema() { return new TFBSchema; }

template struct TFamilyT<stFirebird, TFBSchema, TFBDependency>;

bool TFBFamily::Firebird3Forms(IKLR_BaseInterface* schema) {
    // An object without a Firebird schema gets the older forms, the updates of the system tables.
    const TFBSchema* fb = AsSchema(schema);
    return fb && fb->Version >= klrfb::v3;
}

// ---------------------------------------------------------------------------------------------
// Life and connection

TFBSchema::TFBSchema() = default;

TFBSchema::~TFBSchema() {
    FreeServerUserCopies();
    // The member is emptied before the list is destroyed, so nothing that runs during the
    // destruction can reach the dying list through it.
    TKLR_InterfaceList* cs = std::exchange(m_characterSets, nullptr);
    DestroyListAndItems(cs);
}

void TFBSchema::Clear() {
    // The generic part is cleared before the character sets are destroyed; the next call of
    // CharacterSetList reads them afresh.
    TKLR_Schema::Clear();
    FreeServerUserCopies();
    TKLR_InterfaceList* cs = std::exchange(m_characterSets, nullptr);
    DestroyListAndItems(cs);
}

QString TFBSchema::GetName() {
    TKLR_Connection* c = GetConnection();
    if (!c) return QString();
    const QString file = c->GetDatabaseName();
    // For "host:/data/emp.fdb" the last "/" wins over the earlier ":" and the name is "emp.fdb".
    // With no separator each search gives -1, so the cut starts at 0 and the whole name is
    // returned.
    const qsizetype cut =
        std::max({file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char(':'))});
    return file.mid(cut + 1);
}

void TFBSchema::SetDBVersionString(const QString& value) {
    // The text is stored even without a connection; Version, Dialect and ODS then keep the values
    // they had, because the classification also needs the connection's SQL dialect.
    TKLR_Schema::SetDBVersionString(value);
    TKLR_Connection* c = GetConnection();
    if (!c) return;
    const klrfb::TFBVersionInfo info = klrfb::GetDatabaseVersion(value, QString::number(c->GetSQLDialect()), this);
    Version = info.Version;
    Dialect = info.Dialect;
    ODS = info.ODS;
}

// ---------------------------------------------------------------------------------------------
// Character sets and collations

TKLR_InterfaceList* TFBSchema::GetCharactersets() { return CharacterSetList(); }

TFBCharacterSetList* TFBSchema::CharacterSetList() {
    // If the reading raises, the member stays null and the next call tries again.
    if (!m_characterSets) m_characterSets = IBFReadCharacterSets<TFBFamily>(this);
    return m_characterSets;
}

void TFBSchema::DoGetCollations() { IBFReadCollations<TFBFamily>(this, List(lkCollations)); }

IKLR_IBCollation* TFBSchema::Collation(int characterSetID, int collationID) {
    // May run a catalogue query, since the first look-up reads the character sets.
    return CharacterSetList()->Collation(characterSetID, collationID);
}

// ---------------------------------------------------------------------------------------------
// Description

QString TFBSchema::GetDescriptionSQL(TMetadataExtractOptions) {
    // Firebird 3 refuses updates of its system tables; its COMMENT statement takes a literal
    if (Version >= klrfb::v3) return IBFCommentOnDatabaseSQL(m_description);
    // The description is quoted as a literal, and no terminator is added here, unlike in the index
    // and procedure items.
    return QStringLiteral("update rdb$database set rdb$description = ") + IBSQuotedLiteral(m_description);
}
