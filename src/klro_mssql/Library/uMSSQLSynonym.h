// TMSSQLSynonym: a SQL Server 2005 synonym, the model's alias. It names its target by up to
// four parts (linked server, database, schema, object) and the target's kind, produces CREATE
// SYNONYM and DROP SYNONYM, checks its parts before it is saved, and finds its target among
// the loaded schemas of its own database (never on another server or in another database).
//
// Target text: the parts in square brackets, a "]" inside doubled; the database only where it
// is not the session's own, the server (with the database) where one is given.
#pragma once

#include "uKLR_MSSQLInterfaces.h"
#include "uMSSQLObject.h"

// The parts of a multi-part name as the catalogue stores it ("[my.db].[dbo].T"), left to
// right: split at the points outside square brackets and double quotes, each part unquoted
// (a doubled "]" or double quote standing for one); an empty part stays empty
QStringList MSSQLNameParts(const QString& name);

class TMSSQLSynonym : public TMSSQLSchemaObject, public virtual IKLR_MSSynonym, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TMSSQLSynonym)
    TKLR_ObjectType GetObjectType() override { return otAlias; }
    QString GetDelimitedName() override { return TMSSQLModule::DelimitedPart(GetName()); }

    // The target's parts (see above): "server.database.schema.object", the database where it
    // is not the session's, the server with it
    QString GetExtendedText() override;
    // The target as CREATE SYNONYM names it
    QString TargetText();

    // IKLR_Alias and IKLR_MSSynonym: a different value is stored and marks the synonym
    // changed; a new object type outside loading empties the object name
    QString GetRefSchemaName() override { return m_schemaName; }
    void SetRefSchemaName(const QString& value) override { SetRef(m_schemaName, value); }
    QString GetRefObjectName() override { return m_objectName; }
    void SetRefObjectName(const QString& value) override { SetRef(m_objectName, value); }
    TKLR_ObjectType GetRefObjectType() override { return m_objectType; }
    void SetRefObjectType(TKLR_ObjectType value) override;
    QString GetRefDatabaseName() override { return m_databaseName; }
    void SetRefDatabaseName(const QString& value) override { SetRef(m_databaseName, value); }
    QString GetRefServerName() override { return m_serverName; }
    void SetRefServerName(const QString& value) override { SetRef(m_serverName, value); }
    // The target in its schema of this database's session, looked up on each call (a target
    // kept would outlive a list read again); none for a target on another server, in another
    // database, or missing from its schema
    IKLR_BaseInterface* GetRefObject() override;

    // IKLR_Dropable
    QString GetDropSQL() override { return QStringLiteral("DROP SYNONYM ") + GetQualifiedDelimitedName(); }
    bool GetCanDrop() override { return true; }

    QString GetCreateSQL() override;
    // CREATE SYNONYM (the name without its schema under meoNoSchema); with meoModified DROP
    // SYNONYM first
    TDDLList* ExtractDDL(TMetadataExtractOptions options) override;
    // The name checks, then the four of the target's parts
    TMessageList* SaveMessages() override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;

private:
    void SetRef(QString& field, const QString& value);
    // The name of the session of the synonym's schema; empty without one
    QString SessionDatabaseName();
    // The database part is written: one given that is not the session's, or any with a server
    bool NamesDatabase();
    QString CreateStatement(const QString& name);

    QString m_serverName, m_databaseName, m_schemaName, m_objectName;
    TKLR_ObjectType m_objectType = otUnknown;
};
