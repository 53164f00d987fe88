/*
 * Keeps the state that server and database registrations share with the Enterprise Manager. Hint,
 * user and role lists are built on first request through virtuals a module overrides, then cached.
 * Tree nodes are opaque handles that belong to the tree, so remembered ones are looked up again
 * before use. A database counts its connections and builds sessions carrying its options and
 * server. The character-set helpers turn a registration option into a font number and an encoding
 * name.
 */
#include "uKLR_GUI.h"
#include "uKLR_DisconnectDatabase.h"

#include <QtCore/QUuid>

#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"

// These hooks are empty until installed, and calling an empty std::function throws
// std::bad_function_call, so callers test them first.
TGetCurrentNavigatorForm GetSessionAsComponent;
TDisconnectDatabase KLR_DisconnectDatabase;
TCloseLostSessions KLR_CloseLostSessions;
TShowDatabaseNavigator KLR_ShowDatabaseNavigator;

namespace {
TImageList* g_stdImageList = nullptr;
}

TImageList* KLR_StdImgList() { return g_stdImageList; }

// Stores the pointer without freeing the previous list, so ownership stays with the caller.
void KLR_SetStdImageList(TImageList* imageList) { g_stdImageList = imageList; }

// ---- TKLR_ServerRegistration

TKLR_ServerRegistration::TKLR_ServerRegistration() = default;

TKLR_ServerRegistration::~TKLR_ServerRegistration() {
    delete m_hintProps;
    DestroyListAndItems(m_serverUsers);
    DestroyListAndItems(m_serverRoles);
}

// Replaces any ID already held; the braces are part of the stored text.
void TKLR_ServerRegistration::New() { ID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

KStringList* TKLR_ServerRegistration::GetHintProps() {
    if (!m_hintProps) {
        m_hintProps = new KStringList;
        try {
            // The list is cached before it is filled, so a failing fill must remove it again;
            // otherwise later calls would return a half-filled list.
            FillHintProps(*m_hintProps);
        } catch (...) {
            delete m_hintProps;
            m_hintProps = nullptr;
            throw;
        }
    }
    return m_hintProps;
}

void TKLR_ServerRegistration::DatabaseLogin(TKLR_AvailableDatabaseConnection* database, const QString& user,
                                            const QString& password, const QString& role) {
    if (OnDatabaseLogin) OnDatabaseLogin(this, database, user, password, role);
    // Tree is read after the handler has returned, so a handler that clears it also skips the
    // repaint.
    if (Tree) Tree->Repaint();
}

// Matches Ref1, Ref2 and Ref3, so passing a server also removes nodes that merely hang under it by
// Ref2.
void TKLR_ServerRegistration::RemoveFromTree(const void* object) {
    if (!Tree) return;
    // The local copy makes BeginUpdate and EndUpdate reach the same tree even if Tree changes
    // during the walk.
    IKLR_EMTree* tree = Tree;
    tree->BeginUpdate();
    try {
        void* node = tree->GetFirst();
        while (node) {
            TEMNode* data = tree->GetNodeData(node);
            if (data && data->RefersTo(object)) {
                // The node goes with its sub-tree: go on after it
                void* next = tree->GetNext(node, true);
                // The successor had to be fetched before this call, because the handle cannot be
                // walked from once its node is deleted.
                tree->DeleteNode(node);
                node = next;
            } else {
                node = tree->GetNext(node, false);
            }
        }
    } catch (...) {
        // Each BeginUpdate needs its EndUpdate, also when the walk raises.
        tree->EndUpdate();
        throw;
    }
    tree->EndUpdate();
}

// The list parameter refers to the member itself, which is set before the fill starts. A nested
// request made during the fill therefore gets the unfinished, unsorted list instead of starting a
// second fill.
TKLR_InterfaceList* TKLR_ServerRegistration::FillList(TKLR_InterfaceList*& list, TKLR_ObjectType type, bool users) {
    if (list) return list;
    list = new TKLR_InterfaceList(type);
    try {
        if (users)
            DoGetServerUsers(list);
        else
            DoGetServerRoles(list);
        list->Sort();
    } catch (...) {
        DestroyListAndItems(list);
        throw;
    }
    return list;
}

TKLR_InterfaceList* TKLR_ServerRegistration::GetServerUsers() { return FillList(m_serverUsers, otServerUser, true); }

TKLR_InterfaceList* TKLR_ServerRegistration::GetServerRoles() { return FillList(m_serverRoles, otServerRole, false); }

// The abstract operations have raising bodies instead of being pure virtual, so a forgotten
// override shows up when the operation is called, not at compile time.
void TKLR_ServerRegistration::FillHintProps(KStringList&) { KLR_ABSTRACT(TKLR_ServerRegistration, FillHintProps); }
const std::vector<TKLR_AvailableDatabaseConnection*>& TKLR_ServerRegistration::GetAvailableDatabases() {
    KLR_ABSTRACT(TKLR_ServerRegistration, GetAvailableDatabases);
}
int TKLR_ServerRegistration::GetChildNodeCount() { KLR_ABSTRACT(TKLR_ServerRegistration, GetChildNodeCount); }
QMenu* TKLR_ServerRegistration::GetServerPopupMenu() { KLR_ABSTRACT(TKLR_ServerRegistration, GetServerPopupMenu); }
TKLR_Connection* TKLR_ServerRegistration::GetServerConnection() {
    KLR_ABSTRACT(TKLR_ServerRegistration, GetServerConnection);
}
void TKLR_ServerRegistration::Connect() { KLR_ABSTRACT(TKLR_ServerRegistration, Connect); }
void TKLR_ServerRegistration::Disconnect() { KLR_ABSTRACT(TKLR_ServerRegistration, Disconnect); }
void TKLR_ServerRegistration::CreateNewDatabase() { KLR_ABSTRACT(TKLR_ServerRegistration, CreateNewDatabase); }
TKLR_AvailableDatabaseConnection* TKLR_ServerRegistration::CreateAvailableDatabase() {
    KLR_ABSTRACT(TKLR_ServerRegistration, CreateAvailableDatabase);
}
void TKLR_ServerRegistration::InitServerChildNode(void*, TEMNode&) {
    KLR_ABSTRACT(TKLR_ServerRegistration, InitServerChildNode);
}
int TKLR_ServerRegistration::GetNodeChildCount(void*) { KLR_ABSTRACT(TKLR_ServerRegistration, GetNodeChildCount); }

// The folder handles are dropped together with the tree, so they are never compared with the nodes
// of a later one.
void TKLR_ServerRegistration::TreeDestroyed() {
    Tree = nullptr;
    m_databasesNode = m_backupNode = nullptr;
}

int TKLR_ServerRegistration::NodeLevel(void* node) const {
    if (!Tree) return 0;
    int level = 0;
    // Counts the ancestors: a node whose parent is a top node has one and answers 1.
    for (void* p = Tree->GetParent(node); p; p = Tree->GetParent(p)) ++level;
    return level;
}

// Walks the whole tree comparing handles and never passes the given node to the tree, so a handle
// whose node is already deleted can be asked about. The cost grows with the number of nodes.
bool TKLR_ServerRegistration::InTree(void* node) const {
    if (!Tree || !node) return false;
    for (void* n = Tree->GetFirst(); n; n = Tree->GetNext(n, false))
        if (n == node) return true;
    return false;
}

// Takes the member by reference so that a stale handle is cleared for good and the next call
// returns without a walk.
void* TKLR_ServerRegistration::Checked(void*& node) const {
    if (node && !InTree(node)) node = nullptr;
    return node;
}

// The port is compared as text and the user name with regard to case, so "sa" and "SA" count as
// different users. Alias, ID and password play no part.
bool TKLR_ServerRegistration::Equals(TKLR_ServerRegistration* other) {
    return other && other->ServerType == ServerType && other->Host.compare(Host, Qt::CaseInsensitive) == 0 &&
           other->Attributes.Values(QStringLiteral("PORT")) == Attributes.Values(QStringLiteral("PORT")) &&
           other->UserName == UserName;
}

// ---- TKLR_AvailableDatabaseConnection

TKLR_AvailableDatabaseConnection::TKLR_AvailableDatabaseConnection(TKLR_ServerRegistration* serverRegistration)
    : m_serverRegistration(serverRegistration) {
    TKLR_AvailableDatabaseConnection::FillDefaultRegistrationOptions();
}

TKLR_AvailableDatabaseConnection::~TKLR_AvailableDatabaseConnection() { delete m_hintProps; }

void TKLR_AvailableDatabaseConnection::FillHintProps(KStringList&) {
    KLR_ABSTRACT(TKLR_AvailableDatabaseConnection, FillHintProps);
}
QString TKLR_AvailableDatabaseConnection::GetName() { KLR_ABSTRACT(TKLR_AvailableDatabaseConnection, GetName); }
QString TKLR_AvailableDatabaseConnection::GetFullDatabaseName() {
    KLR_ABSTRACT(TKLR_AvailableDatabaseConnection, GetFullDatabaseName);
}
IPtr<TKLR_DatabaseSession> TKLR_AvailableDatabaseConnection::GetDatabaseSession(TKLR_Connection*) {
    KLR_ABSTRACT(TKLR_AvailableDatabaseConnection, GetDatabaseSession);
}
TKLR_Connection* TKLR_AvailableDatabaseConnection::GetConnection() {
    KLR_ABSTRACT(TKLR_AvailableDatabaseConnection, GetConnection);
}

KStringList* TKLR_AvailableDatabaseConnection::GetHintProps() {
    if (!m_hintProps) {
        m_hintProps = new KStringList;
        try {
            FillHintProps(*m_hintProps);
        } catch (...) {
            delete m_hintProps;
            m_hintProps = nullptr;
            throw;
        }
    }
    return m_hintProps;
}

// The next GetHintProps fills a new list; pointers it returned earlier are invalid after this
// call.
void TKLR_AvailableDatabaseConnection::ClearHintProps() {
    delete m_hintProps;
    m_hintProps = nullptr;
}

// Several sessions may share a database: two calls with true and one with false leave the count at
// 1, still connected. A surplus false at 0 is ignored, so the count never goes negative.
void TKLR_AvailableDatabaseConnection::SetIsConnected(bool connected) {
    if (connected)
        ++m_connectionCount;
    else if (m_connectionCount > 0)
        --m_connectionCount;
}

IPtr<TKLR_DatabaseSession> TKLR_AvailableDatabaseConnection::CreateDatabaseSession(TKLR_Connection* connection) {
    IPtr<TKLR_DatabaseSession> session = GetDatabaseSession(connection);
    // Has to come before the setters below, which dereference the session.
    KLR_ASSERT(session, "uKLR_GUI", "GetDatabaseSession answered no session");
    // The session is handed the address of this object's own option list.
    session->SetRegistrationOptions(&m_registrationOptions);
    session->SetServerRegistration(m_serverRegistration);
    return session;
}

// ---- helpers

TKLR_AvailableDatabaseConnection* KLR_GetCurrentDatabase() {
    IKLR_GUIDatabaseSession* session = KLR_GetCurrentSession();
    return session ? session->GetForDatabase() : nullptr;
}

// Surrounding blanks and letter case are ignored, so " russian_charset " gives 204. Unknown names
// answer -1 because 0 is itself a valid result, for ANSI_CHARSET.
int KLR_CharsetIdentifier(const QString& name) {
    static const struct {
        const char* Name;
        int Value;
    } charsets[] = {{"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
                    {"MAC_CHARSET", 77},          {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
                    {"JOHAB_CHARSET", 130},       {"GB2312_CHARSET", 134},    {"CHINESEBIG5_CHARSET", 136},
                    {"GREEK_CHARSET", 161},       {"TURKISH_CHARSET", 162},   {"VIETNAMESE_CHARSET", 163},
                    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},
                    {"RUSSIAN_CHARSET", 204},     {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238},
                    {"OEM_CHARSET", 255}};
    const QString n = name.trimmed();
    for (const auto& c : charsets)
        if (n.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) return c.Value;
    return -1;
}

// Has a case for each number in the table of KLR_CharsetIdentifier except 1 and 2, which name no
// encoding and fall to the empty default. A character set added there needs a case here as well.
QString KLR_CharsetEncodingName(int charset) {
    switch (charset) {
    case 0: return QStringLiteral("windows-1252");
    case 77: return QStringLiteral("macintosh");
    case 128: return QStringLiteral("Shift_JIS");
    case 129: return QStringLiteral("windows-949");
    case 130: return QStringLiteral("windows-1361");
    case 134: return QStringLiteral("GBK");
    case 136: return QStringLiteral("Big5");
    case 161: return QStringLiteral("windows-1253");
    case 162: return QStringLiteral("windows-1254");
    case 163: return QStringLiteral("windows-1258");
    case 177: return QStringLiteral("windows-1255");
    case 178: return QStringLiteral("windows-1256");
    case 186: return QStringLiteral("windows-1257");
    case 204: return QStringLiteral("windows-1251");
    case 222: return QStringLiteral("windows-874");
    case 238: return QStringLiteral("windows-1250");
    case 255: return QStringLiteral("IBM437");
    default: return QString();
    }
}

// The argument is both input and output: the caller's value stands when no database is current.
void GetGridFont(int& charset) {
    TKLR_AvailableDatabaseConnection* database = KLR_GetCurrentDatabase();
    if (!database) return;
    const int id = KLR_CharsetIdentifier(database->RegistrationOptions().Values(QStringLiteral("REGOPTION.CHARSET")));
    // Only the -1 of an unknown name turns into 1; 0 is kept, since it means ANSI_CHARSET.
    charset = id < 0 ? 1 : id;
}

// Negative, zero or positive as in QString::compare; names that differ only in case compare equal,
// and both pointers must be non-null.
int SortDatabases(TKLR_AvailableDatabaseConnection* a, TKLR_AvailableDatabaseConnection* b) {
    return a->GetName().compare(b->GetName(), Qt::CaseInsensitive);
}

// Assigning a fresh record restores the member defaults, such as ImageIndex -1, and releases the
// old caption properly, which zeroing the memory would not do.
void InitNavNode(TNavNode& node) { node = TNavNode(); }

// Also drops the old double-click action together with whatever it captured.
void InitEMNode(TEMNode& node) { node = TEMNode(); }
