// SQL Server 2005 XML schema collections: TMSSQLXMLSchemaCollection holds the XML schemas of one
// collection (TMSSQLXMLSchema, one per target namespace, named by it), read from the catalogue
// on the first GetXMLSchemas through the collection's own query and kept; a read that fails
// keeps nothing, so that the next call reads again. Its DDL creates the collection from the
// schema documents in one N'...' literal (quotes doubled) or drops it; a collection is never
// altered. The collection owns its schemas.
#pragma once

#include "uMSSQLDBObject.h"

class TMSSQLXMLSchema : public TMSSQLSchemaObject, public virtual IKLR_XMLSchema {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLXMLSchema)
    TKLR_ObjectType GetObjectType() override { return otXMLSchema; }
    QString GetXML() override { return m_xml; }
    // A text that is the same when trimmed changes nothing
    void SetXML(const QString& value) override;

private:
    QString m_xml;
};

class TMSSQLXMLSchemaCollection : public TMSSQLDBObject, public virtual IKLR_XMLSchemaCollection, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLXMLSchemaCollection)
    ~TMSSQLXMLSchemaCollection() override;
    TKLR_ObjectType GetObjectType() override { return otXMLSchemaCollection; }

    // The collection's schemas in the catalogue's order (the collection's list, never freed by
    // the caller); the schemas of the schema "sys" are never read
    TKLR_InterfaceList* GetXMLSchemas() override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP XML SCHEMA COLLECTION ") + GetQualifiedDelimitedName(); }
    bool GetCanDrop() override { return true; }

    QString GetCreateSQL() override;
    // CREATE XML SCHEMA COLLECTION; nothing with meoModified
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;

private:
    TKLR_InterfaceList* m_schemas = nullptr;
};
