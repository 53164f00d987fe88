/*
 * Reads a relation's columns from the Oracle dictionary and carries its comment and grants along
 * with the neutral model's relation. The model asks for columns through the module record, which
 * hands the request to the relation. One query creates the columns; the later ones only find them
 * by name in the same list and fill in key flags, comments and XML bindings, so the column query
 * has to run first. Values are set between Loading and Loaded, on columns as well as on copies.
 */
#include "uORCLRelation.h"

#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRelationImpl.h"
#include "uKLR_Statement.h"
#include "uORCLMetadataStatements.h"
#include "uORCLSchema.h"
#include "uSQLText.h"

// The header declares this instantiation extern, so units including it rely on the code generated
// here; without this line they would not link.
template class klrmodel::TRelationT<klrorcl::TOrclDBObject, klrorcl::TOrclModule>;

namespace klrorcl {

namespace {

QString TextOf(TKLR_Cursor* q, const char* column) { return q->GetFieldAsStringByName(QLatin1String(column)); }
// NULL is told from an empty text: it is no value
QString ValueOf(TKLR_Cursor* q, const char* column) {
    const QString name = QLatin1String(column);
    return q->FieldIsNullByName(name) ? QString() : q->GetFieldAsStringByName(name);
}

// A NUMBER of the dictionary as its digits: the connectivity may hand it with a fraction of
// zeros ("10.000"); NULL is no value
QString NumberOf(TKLR_Cursor* q, const char* column) {
    // "10.000" becomes 10.0, equals its whole part and comes back as "10"; "2.5" and texts that
    // are no number are returned as they are, trimmed.
    const QString text = ValueOf(q, column).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && value == double(qint64(value))) return QString::number(qint64(value));
    return text;
}

bool IsCharacterType(TKLR_Datatype t) { return t == dtChar || t == dtVarChar || t == dtNChar || t == dtNVarChar; }

}  // namespace

// A null relation or one of another class leaves the list untouched.
void TOrclModule::LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* into) {
    if (auto* r = dynamic_cast<TOrclRelation*>(relation ? relation->GetImplementor() : nullptr)) r->ReadColumns(into);
}

TOrclRelation::~TOrclRelation() = default;

void TOrclRelation::Loaded() {
    Model::Loaded();
    m_description.Loaded();
}

// The model's copy may be null or of another class; it is then returned without a comment set. The
// Loaded call reaches the override above, so the description's own Loaded runs after its text is
// in place.
IKLR_BaseInterface* TOrclRelation::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TOrclRelation*>(result ? result->GetImplementor() : nullptr)) {
        copy->Loading();
        copy->m_description.SetDescription(m_description.GetDescription());
        copy->Loaded();
    }
    return result;
}

void TOrclRelation::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TOrclRelation*>(copy ? copy->GetImplementor() : nullptr)) {
        Loading();
        m_description.SetDescription(c->m_description.GetDescription());
        Loaded();
    }
}

// Both companions belong to the relation, so the pointers handed out are valid only as long as it
// lives. Asking for the grants creates them if need be.
IInterface* TOrclRelation::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Describable::IID) return &m_description;
    if (iid == IKLR_Grantable::IID) return GetGrantable();
    return Model::QueryInterfaceObject(iid);
}

TOrclGrantableImpl* TOrclRelation::GetGrantable() {
    if (!m_grantable) m_grantable = std::make_unique<TOrclGrantableImpl>(GetSchema(), GetQualifiedName(), GetObjectType());
    return m_grantable.get();
}

void TOrclRelation::ReadColumnValues(TKLR_InterfaceList* into, const QString& sql,
                                     const std::function<void(TOrclColumn&, TKLR_Cursor*)>& take) {
    ForEachRow(sql, [&](TKLR_Cursor* q) {
        const QString name = TextOf(q, "column_name");
        for (int i = 0; i < into->Count(); ++i) {
            auto* column = dynamic_cast<TOrclColumn*>(into->Get(i)->GetImplementor());
            // Names are compared exactly, case included, as both sides come from the dictionary.
            if (!column || column->GetName() != name) continue;
            column->Loading();
            take(*column, q);
            column->Loaded();
            // Leaves the row's lambda only; the next row is still read.
            return;
        }
        // a hidden column, which the column query leaves out
    });
}

void TOrclRelation::ReadColumns(TKLR_InterfaceList* into) {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // Without a schema, its options or a connection the list simply stays as it was, with no error
    // raised.
    if (!options || !schema->GetConnection()) return;
    const bool old = !options->SupportsFeature(ofAnsiJoins);
    const bool mine = IsMySchema(schema);
    // The names go in as string literals, quoted here because the query texts hold bare
    // placeholders.
    const QString owner = SQLQuotedString(GetOwnerName()), name = SQLQuotedString(GetName());
    const auto own = [&](const char* ownSQL, const char* allSQL) {
        // Both arguments go into one arg call, which replaces them in a single pass; with chained
        // calls a "%2" inside an owner name would be taken for the second placeholder.
        return mine ? QLatin1String(ownSQL).arg(name) : QLatin1String(allSQL).arg(owner, name);
    };
    // The old form wins even for the login user's own schema, so before Oracle 9 the owner is
    // always given.
    const auto versioned = [&](const char* oldSQL, const char* ownSQL, const char* allSQL) {
        return old ? QLatin1String(oldSQL).arg(owner, name) : own(ownSQL, allSQL);
    };

    ForEachRow(versioned(OrclSQL::ColumnsOld, OrclSQL::ColumnsOwn, OrclSQL::ColumnsAll), [&](TKLR_Cursor* q) {
        // The pointer owns the column until it is added, so an exception while reading a row frees
        // it.
        auto column = std::make_unique<TOrclColumn>();
        column->Loading();
        column->SetRelation(this);
        column->SetName(TextOf(q, "column_name"));
        column->SetNotNULL(TextOf(q, "nullable") == QLatin1String("N"));
        QString subtype;
        const TKLR_Datatype type = OracleTypeToDatatype(TextOf(q, "data_type"), subtype);
        column->SetDatatype(type);
        column->SetSubtype(subtype);
        column->SetPrecision(NumberOf(q, "data_precision"));
        // Only the newer queries return char_length. It counts characters: a VARCHAR2(10 CHAR) in
        // a four-byte character set has data_length 40 but char_length 10, and 10 is the declared
        // length.
        if (IsCharacterType(type))
            column->SetLength(NumberOf(q, q->FieldExists(QStringLiteral("char_length")) ? "char_length" : "data_length"));
        else
            column->SetLength(NumberOf(q, type == dtBinary ? "data_length" : "data_precision"));
        column->SetScale(NumberOf(q, "data_scale"));
        // "B" marks a length declared in bytes. Without the char_used column, character lengths
        // come from data_length and so count as bytes.
        column->SetLengthInBytes(q->FieldExists(QStringLiteral("char_used")) ? TextOf(q, "char_used") == QLatin1String("B")
                                                                              : IsCharacterType(type));
        column->SetDefault(ValueOf(q, "data_default").trimmed());
        column->Loaded();
        into->Add(column.release());
    });
    // Each row names one key column, so a key over two columns flags both; the row's other content
    // is not needed.
    ReadColumnValues(into, versioned(OrclSQL::PrimaryKeyOld, OrclSQL::PrimaryKeyOwn, OrclSQL::PrimaryKeyAll),
                     [](TOrclColumn& c, TKLR_Cursor*) { c.SetPrimaryKey(true); });
    // Comments are asked for in the same two forms whatever the server version, so only the schema
    // decides here.
    ReadColumnValues(into, own(OrclSQL::CommentsOwn, OrclSQL::CommentsAll),
                     [](TOrclColumn& c, TKLR_Cursor* q) { c.Description().SetDescription(ValueOf(q, "comments")); });
    if (options->SupportsObjectType(otXMLSchemaCollection))
        ReadColumnValues(into, own(OrclSQL::XMLColumnsOwn, OrclSQL::XMLColumnsAll), [](TOrclColumn& c, TKLR_Cursor* q) {
            c.SetXMLSchema(ValueOf(q, "xmlschema"));
            c.SetXMLElement(ValueOf(q, "element_name"));
        });
}

}  // namespace klrorcl
