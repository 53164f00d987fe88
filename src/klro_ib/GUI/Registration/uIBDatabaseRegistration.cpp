#include "uIBDatabaseRegistration.h"

#include "uIBDatabaseList.h"
#include "uIBNodeActions.h"
#include "uIBSDatabase.h"
#include "uIBSFile.h"
#include "uIBServerRegistration.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uSettings.h"
#include "tvSettings.h"

namespace {

// "1" unless the program's settings say otherwise (a console program has none)
QString UpperCaseDefault() {
    if (!SettingsAssigned()) return QStringLiteral("1");
    try {
        return Settings().SettingByName(QStringLiteral("IBUseUpperCaseByDefault")).GetAsString();
    } catch (const Exception&) {
        return QStringLiteral("1");
    }
}

}  // namespace

// ---- TDatabaseRegistration

TDatabaseRegistration::TDatabaseRegistration(TIBServerRegistration* serverRegistration)
    : TKLR_AvailableDatabaseConnection(serverRegistration) {
    TDatabaseRegistration::FillDefaultRegistrationOptions();
}

void TDatabaseRegistration::FillDefaultRegistrationOptions() {
    TKLR_AvailableDatabaseConnection::FillDefaultRegistrationOptions();
    RegistrationOptions().SetValue(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"), UpperCaseDefault());
}

void TDatabaseRegistration::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Alias=") + Alias);
    hintProps.Add(QStringLiteral("Database=") + m_dbFile);
    hintProps.Add(QStringLiteral("Username=") + UserName);
    hintProps.Add(QStringLiteral("Role=") + Role);
    hintProps.Add(QStringLiteral("Characterset=") + m_charset);
    hintProps.Add(QStringLiteral("SQL Dialect=") + QString::number(SQLDialect));
}

TIBServerRegistration* TDatabaseRegistration::GetIBServer() const {
    return dynamic_cast<TIBServerRegistration*>(GetServerRegistration());
}

QString TDatabaseRegistration::GetHost() {
    if (TKLR_ServerRegistration* s = GetServerRegistration()) return s->Host;
    return LegacyHost;
}

QString TDatabaseRegistration::GetServerID() {
    if (TKLR_ServerRegistration* s = GetServerRegistration()) return s->ID;
    return ServerID;
}

void TDatabaseRegistration::SetDBFile(const QString& value) {
    m_dbFile = value;
    ClearHintProps();
}

void TDatabaseRegistration::SetCharset(const QString& value) {
    m_charset = value;
    ClearHintProps();
}

QString TDatabaseRegistration::GetExtAttribute(const QString& name) {
    const QString n = name.toUpper();
    if (n == QLatin1String("ROLE")) return Role;
    if (n == QLatin1String("DBFILE")) return m_dbFile;
    if (n == QLatin1String("CHARSET")) return m_charset;
    if (n == QLatin1String("PROTOCOL")) {
        TKLR_ServerRegistration* s = GetServerRegistration();
        return s ? s->Attributes.Values(QStringLiteral("PROTOCOL")) : QString();
    }
    if (n == QLatin1String("DIALECT")) return QString::number(SQLDialect);
    return QString();
}

void TDatabaseRegistration::SetExtAttribute(const QString& name, const QString& value) {
    TKLR_AvailableDatabaseConnection::SetExtAttribute(name, value);
    const QString n = name.toUpper();
    if (n == QLatin1String("DIALECT")) {
        bool ok = false;
        const int dialect = value.trimmed().toInt(&ok);
        if (ok) SQLDialect = dialect;
    } else if (n == QLatin1String("DBFILE")) {
        m_dbFile = value;
    } else if (n == QLatin1String("ROLE")) {
        Role = value;
    } else if (n == QLatin1String("CHARSET")) {
        m_charset = value;
    }
    ClearHintProps();
}

IPtr<TKLR_DatabaseSession> TDatabaseRegistration::GetDatabaseSession(TKLR_Connection* connection) {
    TKLR_ServerRegistration* s = GetServerRegistration();
    return IPtr<TKLR_DatabaseSession>(new TIBDatabaseSession(connection, s ? static_cast<IKLR_Server*>(s) : nullptr, this));
}

TKLR_Connection* TDatabaseRegistration::GetConnection() {
    TKLR_ServerRegistration* s = GetServerRegistration();
    const TKLR_ConnectionType type = s ? s->ServerType : ctInterBase;
    TKLR_Connection* connection = KLR_GetConnection(type);
    if (!connection) throw Exception(QStringLiteral("No connection of the InterBase connection type is available."));
    try {
        connection->SetUserName(UserName);
        connection->SetPassword(Password);
        connection->SetServerName(GetHost());
        connection->SetSQLDialect(SQLDialect);
        connection->SetDatabaseName(m_dbFile);
        connection->SetProtocol(s ? s->Attributes.Values(QStringLiteral("PROTOCOL")) : QString());
        connection->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), m_charset);
        connection->GetParams().SetValue(QStringLiteral("SQLROLE"), Role);
    } catch (...) {
        delete connection;
        throw;
    }
    return connection;
}

void TDatabaseRegistration::DropDatabase() {
    TKLR_AvailableDatabaseConnection::DropDatabase();
    if (TIBServerRegistration* s = GetIBServer()) s->RemoveRegisteredDB(this);
}

void TDatabaseRegistration::Save() {
    if (TDatabaseList* list = DatabaseList()) list->SaveList();
}

// ---- TIBDatabaseSession

TIBDatabaseSession::TIBDatabaseSession(TKLR_Connection* connection, IKLR_Server* server, TDatabaseRegistration* database)
    : TKLR_DatabaseSession(connection, server), m_name(database ? database->Alias : QString()) {}

bool TIBDatabaseSession::GetSupportsDBNavRootNode(int kind) { return kind == 1 || kind == 10 || kind == 20 || kind == 30; }

bool TIBDatabaseSession::ActivityServerIsFirebird() {
    const TIBSDatabase* ib = AsIBSchema(GetDefaultSchema());
    return ib && ib->ServerIsFirebird;
}

int TIBDatabaseSession::GetDBNavChildCount(int level, int index) {
    if (level == 0) {
        IKLR_Schema* schema = GetDefaultSchema();
        IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
        return options && options->SupportsGeneralFeature(feManagementItems) ? 2 : 1;
    }
    // Firebird keeps no memory pools: no "Memory Usage" there
    if (level == 1) return index == 0 ? 6 : index == 1 ? (ActivityServerIsFirebird() ? 3 : 4) : 0;
    return 0;
}

void TIBDatabaseSession::InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) {
    if (level == 1) {
        InitNavNode(node);
        if (index == 0) {
            node.Caption = QStringLiteral("Administration & Maintenance");
            node.ImageIndex = 168;
        } else if (index == 1) {
            node.Caption = QStringLiteral("Activity");
            node.ImageIndex = 166;
        }
        return;
    }
    if (level != 2) return;
    TIBNodeActions* dm = IBServerNodeActions();
    if (folderIndex == 0) {
        static const struct {
            const char* Caption;
            int Image;
        } items[] = {{"Database Properties", 205}, {"Database Statistics", 204}, {"Backup Database", 46},
                     {"Perform Sweep", 167},       {"Shutdown Database", 171},   {"Restart Database", 170}};
        if (index < 0 || index >= 6) return;
        QAction* actions[] = {dm->aDBNavDBProperties, dm->aDBNavDBStats,    dm->aDBNavBackup,
                              dm->aDBNavSweep,        dm->aDBNavShutdown,   dm->aDBNavRestart};
        node.Caption = QLatin1String(items[index].Caption);
        node.ImageIndex = items[index].Image;
        node.Action = actions[index];
        node.IsAction = true;
        node.NodeType = ntActionRelated;
    } else if (folderIndex == 1) {
        QAction* actions[] = {dm->aDBNavManConnectedUsers, dm->aDBNavManActiveStatements, dm->aDBNavManPerformance,
                              dm->aDBNavManMemory};
        if (index < 0 || index >= 4) return;
        AssignAction(node, actions[index]);
    }
    initialStates &= ~HasChildrenState;
}

int TIBDatabaseSession::GetDBNavChildNodeCount(QObject*, void* node) {
    const auto packed = int(reinterpret_cast<quintptr>(node));
    return GetDBNavChildCount(packed / 1000, packed % 1000);
}

void TIBDatabaseSession::InitDBNavChildNode(QObject*, int nodeKind, TNavNode& node, int& initialStates) {
    // nodeKind: level * 1000 + folder index * 100 + index
    InitDBNavNode(nodeKind / 1000, (nodeKind % 1000) / 100, nodeKind % 100, node, initialStates);
}

void TIBDatabaseSession::DoGetSchemas() {
    TKLR_DatabaseSession::DoGetSchemas();
    IKLR_Schema* schema = KLR_GetSchema(stInterBase);
    schema->SetName(m_name);
    m_schemas->Add(schema);
}

IPtr<IKLR_Database> TIBDatabaseSession::DoGetDatabase() { return IPtr<IKLR_Database>(new TIBDatabase); }

// ---- TIBDatabase

bool TIBDatabase::SupportsObjectType(TKLR_ObjectType objectType) {
    return objectType == otDataFile || objectType == otShadowFile;
}

IKLR_DatabaseObject* TIBDatabase::CreateDatabaseObject(TKLR_ObjectType objectType) {
    TIBSFile* file = nullptr;
    if (objectType == otDataFile)
        file = new TIBSFile;
    else if (objectType == otShadowFile)
        file = new TIBSShadowFile;
    else
        throw Exception(QStringLiteral("Object type not handled in TIBDatabase.CreateDatabaseObject"));
    file->SetDatabase(this);
    file->New();
    return file;
}

QString TIBDatabase::FilesSQL() {
    return QStringLiteral(
        "select rdb$file_name, \r\n"
        "       rdb$file_start,\r\n"
        "       rdb$file_sequence,\r\n"
        "       rdb$file_length, rdb$shadow_number\r\n"
        "from rdb$files\r\n"
        "order by rdb$file_sequence");
}

void TIBDatabase::DoGetDataFiles() {
    TKLR_Database::DoGetDataFiles();
    auto* primary = dynamic_cast<TIBSFile*>(CreateDatabaseObject(otDataFile));
    TKLR_Connection* connection = GetSession() ? GetSession()->GetConnection() : nullptr;
    primary->SetFilename(connection ? connection->GetDatabaseName() : QString());
    List(lkDataFiles)->Add(static_cast<IKLR_DataFile*>(primary));
    ReadFiles(false);
}

void TIBDatabase::DoGetShadowFiles() {
    TKLR_Database::DoGetShadowFiles();
    ReadFiles(true);
}

void TIBDatabase::ReadFiles(bool shadows) {
    TKLR_Cursor* q = GetQ();
    try {
        q->GetSQL().SetText(FilesSQL());
        q->Open();
        while (!q->GetEof()) {
            const bool isShadow = !q->FieldIsNull(4) && q->GetFieldAsInteger(4) > 0;
            if (isShadow == shadows) {
                TIBSFile* file = shadows ? new TIBSShadowFile : new TIBSFile;
                file->SetDatabase(this);
                file->Loading();
                file->SetFilename(q->GetFieldAsString(0).trimmed());
                file->SetFileSequence(q->GetFieldAsInteger(2));
                file->SetStartingPage(q->GetFieldAsInteger(1));
                file->SetFileLength(q->GetFieldAsInteger(3));
                if (shadows)
                    List(lkShadowFiles)->Add(static_cast<IKLR_ShadowFile*>(static_cast<TIBSShadowFile*>(file)));
                else
                    List(lkDataFiles)->Add(static_cast<IKLR_DataFile*>(file));
                file->Loaded();
            }
            q->Next();
        }
        CloseAndCommit();
    } catch (...) {
        try {
            CloseAndRollback();
        } catch (...) {
        }
        throw;
    }
}
