/*
 * Reads the XML schemas of one collection from the SQL Server catalogue when they are first asked
 * for, and writes the statement that creates the collection from them. GetXMLSchemas fills
 * m_schemas once and returns the same list afterwards. GetCreateSQL goes through it, so extracting
 * the DDL can itself run the query and pass on its error.
 */
#include "uMSSQLXMLSchemaCollection.h"

#include "uKLR_CatalogueRead.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uSQLText.h"

void TMSSQLXMLSchema::SetXML(const QString& value) {
    if (value.trimmed() == m_xml.trimmed()) return;
    m_xml = value;
    Changed();
}

TMSSQLXMLSchemaCollection::~TMSSQLXMLSchemaCollection() { DestroyListAndItems(m_schemas); }

TKLR_InterfaceList* TMSSQLXMLSchemaCollection::GetXMLSchemas() {
    if (m_schemas) return m_schemas;
    // The member is set before the query runs because the row callback adds to it, which is why a
    // failed read has to take it down again.
    m_schemas = new TKLR_InterfaceList(otXMLSchema);
    const QString schemaName = GetSchema() ? GetSchema()->GetName() : QString();
    // The join yields one row per target namespace of the collection, and XML_SCHEMA_NAMESPACE
    // returns the schema text for that namespace alone.
    const QStringList lines = {
        QStringLiteral("SELECT "),
        QStringLiteral("xsc.name , "),
        QStringLiteral("xsc.xml_collection_id as id, "),
        QStringLiteral("snam.name as xmlschemaname, "),
        QStringLiteral("XML_SCHEMA_NAMESPACE(schema_name(xsc.schema_id), xsc.name, snam.name) as schema_def "),
        QStringLiteral("FROM "),
        QStringLiteral("sys.xml_schema_collections AS xsc "),
        QStringLiteral("join sys.xml_schema_namespaces as snam on snam.xml_collection_id = xsc.xml_collection_id "),
        QStringLiteral("WHERE schema_name(xsc.schema_id) <> 'sys' "),
        QStringLiteral("and schema_name(xsc.schema_id) = %1 and xsc.xml_collection_id = %2 ").arg(SQLQuotedString(schemaName)).arg(GetID())};
    try {
        ForEachRow(lines, [this](TKLR_Cursor* q) {
            auto* xml = new TMSSQLXMLSchema;
            xml->SetSchema(GetSchema());
            // Name and text are set between Loading and Loaded, so filling the object counts as
            // loading and not as an edit.
            xml->Loading();
            xml->SetName(q->GetFieldAsStringByName(QStringLiteral("xmlschemaname")));
            xml->SetXML(q->GetFieldAsStringByName(QStringLiteral("schema_def")));
            xml->Loaded();
            m_schemas->Add(xml);
        });
    } catch (...) {
        // a list read in part would be taken for the whole one and lose schemas in CREATE
        DestroyListAndItems(m_schemas);
        throw;
    }
    return m_schemas;
}

// CREATE accepts several schema documents one after another in a single literal, so documents X
// and Y become N'XY'. The N prefix makes the literal Unicode, without which characters outside the
// code page would be lost.
QString TMSSQLXMLSchemaCollection::GetCreateSQL() {
    QString documents;
    TKLR_InterfaceList* schemas = GetXMLSchemas();
    for (int i = 0; i < schemas->Count(); ++i)
        if (auto* xml = dynamic_cast<IKLR_XMLSchema*>(schemas->Get(i))) documents += xml->GetXML().trimmed();
    return QStringLiteral("CREATE XML SCHEMA COLLECTION %1 AS\r\n  N%2").arg(GetQualifiedDelimitedName(), SQLQuotedString(documents));
}

TDDLList* TMSSQLXMLSchemaCollection::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TMSSQLDBObject::ExtractDDL(options);
    if (options.Contains(meoModified)) return list;
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create XML Schema Collection"));
    return list;
}
