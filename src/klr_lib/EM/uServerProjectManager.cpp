#include "uServerProjectManager.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QUuid>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "uGeneral.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uMangle.h"
#include "uSettings.h"

const QString KLR_EM_SERVERS_KEY = QStringLiteral("EnterpriseManager\\Servers281");
const QString KLR_EM_SERVERS20_KEY = QStringLiteral("EnterpriseManager\\Servers20");
const QString KLR_EM_SERVERS27_KEY = QStringLiteral("EnterpriseManager\\Servers27");

namespace {

TServerProjectManager* g_manager = nullptr;

const QString kAttributes = QStringLiteral("Attributes");
const QString kTreeAttributes = QStringLiteral("TreeAttributes");
const QString kSysdba = QStringLiteral("SYSDBAPASSWORD");

QString Path(const QString& key) { return QStringLiteral("\\") + KLR_REGISTRY_ROOT + QStringLiteral("\\") + key; }
QString ServersRoot() { return Path(KLR_EM_SERVERS_KEY); }
QString ServerKey(const QString& id) { return ServersRoot() + QStringLiteral("\\") + id; }

// InterBase and Firebird registrations carry the SYSDBA password among their attributes
bool HasSysdbaPassword(int serverType) { return serverType == ctInterBase || serverType == ctFirebird; }

// Registry strings hold the single-byte texts of older versions one character per byte
QByteArray StoredBytes(const QString& value) { return value.toLatin1(); }

QString NewGUIDText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }


// Writes a secret; the empty text removes it. True when the store holds the value afterwards.
bool PutSecret(const QString& key, const QString& secret) {
    const std::shared_ptr<ISecretStore> store = SecretStore();
    if (!store) return false;
    if (secret.isEmpty()) {
        const TSecretAnswer a = store->Remove(key);
        return a.Result == TSecretResult::Ok || a.Result == TSecretResult::NotFound;
    }
    const TSecretAnswer a = store->Write(key, secret);
    if (!a.Ok() && a.Result != TSecretResult::NoKeyring)
        qWarning("The secret store did not keep a server password: %s", qPrintable(a.Message));
    return a.Ok();
}

// The stored secret, or a null string when the store holds none or does not answer. `unread`
// tells that the store did not answer (or refused): a secret may be there all the same.
QString GetSecret(const QString& key, bool* unread = nullptr) {
    const std::shared_ptr<ISecretStore> store = SecretStore();
    if (unread) *unread = !store;
    if (!store) return QString();
    const TSecretAnswer a = store->Read(key);
    if (unread) *unread = !a.Ok() && a.Result != TSecretResult::NotFound;
    return a.Ok() ? a.Secret : QString();
}

// Whether a stored "Password" value (hexadecimal of the scrambled text) still gives `password`
bool StoredPasswordIs(const QString& stored, const QString& password) {
    try {
        return QString::fromLatin1(DecodePassword(HexToString(stored))) == password;
    } catch (const Exception&) {
        return false;
    }
}

// Whether a stored "SYSDBAPASSWORD" value (hexadecimal of the scrambled text) still gives the
// password of the scrambled text in memory (each scrambling picks its own key: compare the
// passwords, not the texts)
bool StoredSysdbaIs(const QString& stored, const QString& encoded) {
    try {
        return DecodePassword(HexToString(stored)) == DecodePassword(encoded.toLatin1());
    } catch (const Exception&) {
        return false;
    }
}

void RemoveSecret(const QString& key) {
    if (const std::shared_ptr<ISecretStore> store = SecretStore()) store->Remove(key);
}

// Reads "ServerType" of the current key as an integer
int ReadServerType(KRegistry& reg) {
    const QString text = reg.ReadString(QStringLiteral("ServerType"));
    bool ok = false;
    const int type = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return type;
}

// Moves one scrambled password value of the current key (older versions: encoded, without the
// hexadecimal step) to the secret store. Where the store does not keep it, the value stays in
// the scrambled form of this version (hexadecimal), to move on a later save.
void MigrateScrambledValue(KRegistry& reg, const QString& valueName, const QString& secretKey) {
    if (!reg.ValueExists(valueName)) return;
    const QByteArray encoded = StoredBytes(reg.ReadString(valueName));
    if (encoded.isEmpty()) return;
    const QString plain = QString::fromLatin1(DecodePassword(encoded));
    if (!plain.isEmpty() && PutSecret(secretKey, plain))
        reg.WriteString(valueName, QString());
    else
        reg.WriteString(valueName, StringToHex(encoded));
}

}  // namespace

TServerProjectManager* ServerProjectManager() { return g_manager; }

QString TServerProjectManager::PasswordSecretKey(const QString& id) {
    return QStringLiteral("EnterpriseManager/%1/Password").arg(id);
}

QString TServerProjectManager::SysdbaSecretKey(const QString& id) {
    return QStringLiteral("EnterpriseManager/%1/SYSDBAPASSWORD").arg(id);
}

TServerProjectManager::TServerProjectManager(std::shared_ptr<KRegistryStore> store)
    : m_store(store ? std::move(store) : KRegistryStore::ForCurrentUser()),
      m_context(new QObject),
      m_abort(std::make_shared<std::atomic<bool>>(false)) {
    g_manager = this;
    Migrate();
}

TServerProjectManager::~TServerProjectManager() {
    if (m_thread) {
        // The loading thread may wait for a hand-over: keep serving the main thread's events
        // (the hand-overs now free the registration) until it ended
        m_abort->store(true);
        QThread* thread = m_thread;
        QObject::disconnect(thread, nullptr, m_context, nullptr);
        while (!thread->wait(10)) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        delete thread;
        m_thread = nullptr;
    }
    delete m_context;
    for (TKLR_ServerRegistration* r : m_projects) delete r;
    m_projects.clear();
    if (g_manager == this) g_manager = nullptr;
}

void TServerProjectManager::Migrate() {
    KRegistry reg(m_store, KRegHive::CurrentUser, true);
    const QString s20 = Path(KLR_EM_SERVERS20_KEY);
    const QString s27 = Path(KLR_EM_SERVERS27_KEY);
    const QString s281 = ServersRoot();
    if (reg.KeyExists(s20) && !reg.KeyExists(s27)) {
        reg.OpenKey(s20, false);
        const QStringList names = reg.GetKeyNames();
        reg.CloseKey();
        reg.CreateKey(s27);
        for (const QString& name : names)
            reg.MoveKey(s20 + QStringLiteral("\\") + name, s27 + QStringLiteral("\\") + NewGUIDText(), true);
    }
    reg.DeleteKey(s20);
    if (reg.KeyExists(s27) && !reg.KeyExists(s281)) {
        reg.OpenKey(s27, false);
        const QStringList names = reg.GetKeyNames();
        reg.CloseKey();
        reg.CreateKey(s281);
        for (const QString& name : names)
            reg.MoveKey(s27 + QStringLiteral("\\") + name, s281 + QStringLiteral("\\") + name, true);
        for (const QString& name : names) {
            // A damaged key is moved as it is (the loading reports it); the others go on
            try {
                if (!reg.OpenKey(s281 + QStringLiteral("\\") + name, false)) continue;
                int type = -1;
                try {
                    type = ReadServerType(reg);
                } catch (const Exception&) {
                }
                MigrateScrambledValue(reg, QStringLiteral("Password"), PasswordSecretKey(name));
                reg.CloseKey();
                if (HasSysdbaPassword(type) &&
                    reg.OpenKey(s281 + QStringLiteral("\\") + name + QStringLiteral("\\") + kAttributes, false)) {
                    MigrateScrambledValue(reg, kSysdba, SysdbaSecretKey(name));
                    reg.CloseKey();
                }
            } catch (const Exception& e) {
                reg.CloseKey();
                qWarning("The passwords of the server registration %s could not be moved: %s", qPrintable(name),
                         qPrintable(e.Message()));
            }
        }
        reg.DeleteKey(s27);
    }
    reg.CloseKey();
    reg.Flush();
}

TKLR_ServerRegistration* TServerProjectManager::GetProject(int index) const {
    if (index < 0 || index >= GetProjectCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_projects[size_t(index)];
}

namespace {
TKLR_ServerRegistration* NewRegistration(TKLR_ConnectionType type) {
    TKLR_ServerRegistrationBase* base = KLR_GetServerRegistration(type);
    auto* registration = dynamic_cast<TKLR_ServerRegistration*>(base);
    if (!registration) {
        delete base;
        throw Exception(QStringLiteral("The GUI factory of server type %1 answered no server registration")
                            .arg(QLatin1String(SERVER_TYPE_STRINGS[type])));
    }
    return registration;
}

[[noreturn]] void RaiseDuplicate(const QString& host, TKLR_ConnectionType type, const QString& alias) {
    throw Exception(QStringLiteral("Server with hostname \"%1\", type \"%2\" is already registered with alias \"%3\".")
                        .arg(host, QLatin1String(SERVER_TYPE_STRINGS[type]), alias));
}
}  // namespace

void TServerProjectManager::CheckDuplicate(TKLR_ServerRegistration* candidate) {
    // The module's rule tells servers apart (host, port and user as its server writes them)
    for (TKLR_ServerRegistration* existing : m_projects)
        if (existing->ServerType == candidate->ServerType && candidate->Equals(existing))
            RaiseDuplicate(candidate->Host, candidate->ServerType, existing->Alias);
}

void TServerProjectManager::WriteRegistration(KRegistry& reg, TKLR_ServerRegistration* r, bool withTreeAttributes) {
    const QString key = ServerKey(r->ID);
    // Values are rewritten in place and stale ones removed, so that the key is whole at every
    // moment; the caller writes the file once at the end
    if (!reg.OpenKey(key, true)) throw ERegistryException(QStringLiteral("Cannot open the registry key %1").arg(key));
    const QStringList fixed = {QStringLiteral("Alias"), QStringLiteral("Username"), QStringLiteral("Password"),
                               QStringLiteral("Host"), QStringLiteral("ServerType")};
    for (const QString& name : reg.GetValueNames())
        if (!fixed.contains(name, Qt::CaseInsensitive)) reg.DeleteValue(name);
    for (const QString& sub : reg.GetKeyNames())
        if (sub.compare(kAttributes, Qt::CaseInsensitive) != 0 && sub.compare(kTreeAttributes, Qt::CaseInsensitive) != 0)
            reg.DeleteKey(key + QStringLiteral("\\") + sub);
    reg.WriteString(QStringLiteral("Alias"), r->Alias);
    reg.WriteString(QStringLiteral("Username"), r->UserName);
    // The password goes to the secret store; where the store does not keep it, a scrambled
    // value of an older version stays as it was while it still holds the password (a changed or
    // cleared password must not come back from it at the next start)
    // A secret the store did not give at loading is left alone while no password was set since
    const QString passwordKey = PasswordSecretKey(r->ID);
    bool passwordStored = false;
    if (!(r->Password.isEmpty() && m_unreadSecrets.contains(passwordKey))) {
        passwordStored = PutSecret(passwordKey, r->Password);
        if (passwordStored) m_unreadSecrets.remove(passwordKey);
    }
    if (passwordStored || !reg.ValueExists(QStringLiteral("Password")) ||
        !StoredPasswordIs(reg.ReadString(QStringLiteral("Password")), r->Password))
        reg.WriteString(QStringLiteral("Password"), QString());
    reg.WriteString(QStringLiteral("Host"), r->Host);
    reg.WriteString(QStringLiteral("ServerType"), QString::number(int(r->ServerType)));
    reg.CloseKey();

    auto writeList = [&](const QString& subKey, const KStringList& list, bool attributes) {
        if (!reg.OpenKey(key + QStringLiteral("\\") + subKey, true))
            throw ERegistryException(QStringLiteral("Cannot open the registry key %1\\%2").arg(key, subKey));
        QStringList written;
        for (int i = 0; i < list.Count(); ++i) {
            const QString name = list.Names(i);
            if (name.isEmpty()) continue;
            const QString value = list.ValueFromIndex(i);
            if (attributes && HasSysdbaPassword(r->ServerType) && name == kSysdba) {
                const QString plain = QString::fromUtf8(DecodePassword(value.toLatin1()));
                if (plain.isEmpty()) {
                    // An empty SYSDBA password is none: the secret is cleared and the value left out,
                    // as a registration read back without one writes it
                    PutSecret(SysdbaSecretKey(r->ID), QString());
                    m_unreadSecrets.remove(SysdbaSecretKey(r->ID));
                    continue;
                }
                if (PutSecret(SysdbaSecretKey(r->ID), plain)) {
                    m_unreadSecrets.remove(SysdbaSecretKey(r->ID));
                    written << name;
                    reg.WriteString(name, QString());
                } else if (reg.ValueExists(name)) {
                    // An older scrambled value stays while it still holds the password
                    written << name;
                    if (!StoredSysdbaIs(reg.ReadString(name), value)) reg.WriteString(name, QString());
                }
                continue;
            }
            written << name;
            reg.WriteString(name, value);
        }
        for (const QString& name : reg.GetValueNames())
            if (!written.contains(name, Qt::CaseInsensitive)) reg.DeleteValue(name);
        reg.CloseKey();
    };
    KStringList attributes = r->Attributes;
    if (HasSysdbaPassword(r->ServerType) && attributes.IndexOfName(kSysdba) < 0 &&
        !m_unreadSecrets.contains(SysdbaSecretKey(r->ID))) {
        // No SYSDBA password any more: nothing may stay behind
        PutSecret(SysdbaSecretKey(r->ID), QString());
    }
    writeList(kAttributes, attributes, true);
    if (withTreeAttributes) writeList(kTreeAttributes, r->TreeAttributes, false);
}

void TServerProjectManager::WriteNewRegistration(TKLR_ServerRegistration* r) {
    KRegistry reg(m_store, KRegHive::CurrentUser, true);
    try {
        WriteRegistration(reg, r, false);
        reg.Flush();
    } catch (...) {
        // No half-written key stays behind, nor a secret
        reg.CloseKey();
        reg.DeleteKey(ServerKey(r->ID));
        RemoveSecret(PasswordSecretKey(r->ID));
        RemoveSecret(SysdbaSecretKey(r->ID));
        throw;
    }
}

TKLR_ServerRegistration* TServerProjectManager::CreateNewServerProject(const QString& host, const QString& alias,
                                                                       const QString& userName, const QString& password,
                                                                       TKLR_ConnectionType connectionType,
                                                                       const KStringList& attributes) {
    std::unique_ptr<TKLR_ServerRegistration> r(NewRegistration(connectionType));
    r->New();
    r->UserName = userName;
    r->Password = password;
    r->Alias = alias;
    r->Host = host;
    r->ServerType = connectionType;
    r->Attributes.Assign(attributes);
    CheckDuplicate(r.get());
    WriteNewRegistration(r.get());
    TKLR_ServerRegistration* result = r.release();
    RegisterServer(result);
    return result;
}

TKLR_ServerRegistration* TServerProjectManager::CreateNewServerProject(
    const QString& host, const QString& alias, const QString& userName, const QString& password,
    const QString& sysdbaPassword, const QString& isc4Path, bool, int protocol, TIBArchitecture architecture,
    TKLR_ConnectionType connectionType) {
    const QString trimmedHost = host.trimmed();
    std::unique_ptr<TKLR_ServerRegistration> r(NewRegistration(connectionType));
    r->New();
    r->UserName = userName;
    r->Password = password;
    r->Alias = alias.trimmed();
    r->Host = trimmedHost;
    r->ServerType = connectionType;
    r->Attributes.SetValue(QStringLiteral("PROTOCOL"), QString::number(protocol));
    r->Attributes.SetValue(QStringLiteral("ISC4"), isc4Path);
    r->Attributes.SetValue(QStringLiteral("ARCHITECTURE"),
                           architecture == ibaClassicServer ? QStringLiteral("CLASSIC") : QStringLiteral("SUPER"));
    r->Attributes.SetValue(kSysdba, QString::fromLatin1(EncodePassword(sysdbaPassword.toUtf8())));
    CheckDuplicate(r.get());
    WriteNewRegistration(r.get());
    TKLR_ServerRegistration* result = r.release();
    RegisterServer(result);
    return result;
}

void TServerProjectManager::RegisterServer(TKLR_ServerRegistration* registration) {
    m_projects.push_back(registration);
    if (OnServerRegistered) OnServerRegistered(this, registration);
}

void TServerProjectManager::AddServer(TKLR_ServerRegistration* registration) {
    m_projects.push_back(registration);
    if (OnServerAdded) OnServerAdded(this, registration);
}

void TServerProjectManager::UnregisterServer(TKLR_ServerRegistration* registration) {
    if (!registration) return;
    const int answer =
        Prompter().MessageDlg(QStringLiteral("Are you sure you want to unregister server \"%1\"?").arg(registration->Alias),
                              mtConfirmation, mbYesNoCancel);
    if (answer != mrYes) return;
    registration->BeforeUnregister();
    if (OnServerUnregister) OnServerUnregister(this, registration);
    {
        KRegistry reg(m_store, KRegHive::CurrentUser, true);
        reg.DeleteKey(ServerKey(registration->ID));
        reg.Flush();
    }
    RemoveSecret(PasswordSecretKey(registration->ID));
    RemoveSecret(SysdbaSecretKey(registration->ID));
    m_unreadSecrets.remove(PasswordSecretKey(registration->ID));
    m_unreadSecrets.remove(SysdbaSecretKey(registration->ID));
    // Removing it from the list frees it; one that is not in the list is not ours to free
    auto it = std::find(m_projects.begin(), m_projects.end(), registration);
    if (it != m_projects.end()) {
        m_projects.erase(it);
        delete registration;
    }
}

void TServerProjectManager::Save() {
    KRegistry reg(m_store, KRegHive::CurrentUser, true);
    for (TKLR_ServerRegistration* r : m_projects) WriteRegistration(reg, r, true);
    reg.Flush();
}

void TServerProjectManager::SetAsCurrentServer(TKLR_ServerRegistration* registration) {
    for (TKLR_ServerRegistration* r : m_projects) r->IsCurrent = (r == registration);
    if (registration) registration->IsCurrent = true;
}

TKLR_ServerRegistration* TServerProjectManager::GetCurrentServer() const {
    TKLR_ServerRegistration* result = nullptr;
    for (TKLR_ServerRegistration* r : m_projects)
        if (r->IsCurrent) result = r;
    return result;
}

TKLR_ServerRegistration* TServerProjectManager::ServerByHostAndType(TKLR_ConnectionType connectionType,
                                                                    const QString& host) const {
    int start = 0;
    return ServerByHostAndType(connectionType, host, start);
}

TKLR_ServerRegistration* TServerProjectManager::ServerByHostAndType(TKLR_ConnectionType connectionType,
                                                                    const QString& host, int& start) const {
    for (int i = std::max(start, 0); i < GetProjectCount(); ++i) {
        TKLR_ServerRegistration* r = m_projects[size_t(i)];
        if (r->ServerType == connectionType && r->Host.compare(host, Qt::CaseInsensitive) == 0) {
            start = i + 1;
            return r;
        }
    }
    start = -1;
    return nullptr;
}

TKLR_ServerRegistration* TServerProjectManager::ServerByID(const QString& id) const {
    for (TKLR_ServerRegistration* r : m_projects)
        if (r->ID == id) return r;
    return nullptr;
}

void TServerProjectManager::ShowServerProps(TKLR_ServerRegistration* registration) {
    if (OnShowServerProperties) OnShowServerProperties(this, registration);
}

void TServerProjectManager::AfterServerRegistration(TKLR_ServerRegistration* registration) {
    if (registration) registration->AfterRegistration();
}

void TServerProjectManager::ShowDecodeError(bool isServer, const QString& name) {
    const QString text = QStringLiteral("Error while decoding password for ") +
                         (isServer ? QStringLiteral("server") : QStringLiteral("database")) +
                         QStringLiteral(" named \"") + name + QStringLiteral("\" - check the registration properties.");
    KLR_SyncOnMainThread([&] { Prompter().MessageDlg(text, mtError, mbOK); });
}

QString TServerProjectManager::DoDecodePassword(const QByteArray& encoded, bool isServer, const QString& name) {
    try {
        return QString::fromLatin1(DecodePassword(encoded));
    } catch (const EListError&) {
        ShowDecodeError(isServer, name);
        return QString();
    }
}

// ---- loading

struct TServerProjectManager::TLoadServersThread {
    std::shared_ptr<KRegistryStore> Store;
    TKLR_ServerTypes Available;
    std::shared_ptr<std::atomic<bool>> Abort;
    // Runs on the main thread, with the secret keys that could not be read for the registration
    std::function<void(TKLR_ServerRegistration*, const QStringList&)> HandOver;
    QStringList Errors;
    QStringList Unread;  // of the registration being read

    TKLR_ServerRegistration* ReadOne(KRegistry& reg, const QString& name) {
        const QString key = ServerKey(name);
        if (!reg.OpenKeyReadOnly(key)) throw ERegistryException(QStringLiteral("The key cannot be opened"));
        const int type = ReadServerType(reg);
        if (type < 0 || type > 15 || type >= KLR_CONNECTION_TYPE_COUNT ||
            !Available.Contains(TKLR_ConnectionType(type))) {
            reg.CloseKey();
            return nullptr;  // no module for it here: the key stays as it is
        }
        std::unique_ptr<TKLR_ServerRegistration> r(NewRegistration(TKLR_ConnectionType(type)));
        r->Host = reg.ReadString(QStringLiteral("Host"));
        r->Alias = reg.ReadString(QStringLiteral("Alias"));
        r->UserName = reg.ReadString(QStringLiteral("Username"));
        r->ID = name;
        bool unread = false;
        QString password = GetSecret(PasswordSecretKey(name), &unread);
        if (unread) Unread << PasswordSecretKey(name);
        const QString stored = reg.ReadString(QStringLiteral("Password"));
        if (password.isNull() && !stored.isEmpty()) {
            // A scrambled password of an older version, moved to the secret store by the next save
            const QString serverName = r->Host + QStringLiteral("(") + r->Alias + QStringLiteral(")");
            try {
                password = DoDecodePassword(HexToString(stored), true, serverName);
            } catch (const EConvertError&) {
                ShowDecodeError(true, serverName);
                password.clear();
            }
        }
        r->Password = password;
        reg.CloseKey();
        if (reg.OpenKeyReadOnly(key + QStringLiteral("\\") + kAttributes)) {
            for (const QString& value : reg.GetValueNames()) {
                if (value == kSysdba) {
                    const QString text = reg.ReadString(value);
                    if (!text.isEmpty()) r->Attributes.SetValue(value, QString::fromLatin1(HexToString(text)));
                } else {
                    r->Attributes.SetValue(value, reg.ReadString(value));
                }
            }
            reg.CloseKey();
        }
        if (HasSysdbaPassword(type)) {
            const QString sysdba = GetSecret(SysdbaSecretKey(name), &unread);
            if (unread) Unread << SysdbaSecretKey(name);
            if (!sysdba.isNull()) r->Attributes.SetValue(kSysdba, QString::fromLatin1(EncodePassword(sysdba.toUtf8())));
        }
        if (reg.OpenKeyReadOnly(key + QStringLiteral("\\") + kTreeAttributes)) {
            for (const QString& value : reg.GetValueNames()) r->TreeAttributes.SetValue(value, reg.ReadString(value));
            reg.CloseKey();
        }
        return r.release();
    }

    void Run() {
        KRegistry reg(Store, KRegHive::CurrentUser, true);
        QStringList names;
        if (reg.OpenKeyReadOnly(ServersRoot())) names = reg.GetKeyNames();
        reg.CloseKey();
        for (const QString& name : names) {
            if (Abort->load()) return;
            TKLR_ServerRegistration* r = nullptr;
            Unread.clear();
            try {
                r = ReadOne(reg, name);
            } catch (const std::exception& e) {
                // One damaged key must not hide the others: skip it, report it, go on
                reg.CloseKey();
                const Exception* k = dynamic_cast<const Exception*>(&e);
                Errors << QStringLiteral("The server registration \"%1\" could not be loaded: %2")
                              .arg(name, k ? k->Message() : QString::fromLocal8Bit(e.what()));
                continue;
            } catch (...) {
                reg.CloseKey();
                Errors << QStringLiteral("The server registration \"%1\" could not be loaded").arg(name);
                continue;
            }
            if (r) HandOver(r, Unread);
        }
    }
};

void TServerProjectManager::StartLoading() {
    if (m_thread) return;
    TKLR_ServerTypes available = KLR_GetAvailableServerTypes();
    QStringList errors;
    // The object modules initialise here, on the main thread, not on the loading thread
    for (int i = 0; i < KLR_CONNECTION_TYPE_COUNT; ++i) {
        const auto type = TKLR_ConnectionType(i);
        if (!available.Contains(type)) continue;
        try {
            KLR_LoadSchemaFactory(type);
        } catch (const Exception& e) {
            available.Exclude(type);
            errors << e.Message();
        }
    }
    auto loader = std::make_shared<TLoadServersThread>();
    loader->Store = m_store;
    loader->Available = available;
    m_abort->store(false);
    loader->Abort = m_abort;
    std::shared_ptr<std::atomic<bool>> abort = m_abort;
    QObject* context = m_context;
    loader->HandOver = [this, abort, context](TKLR_ServerRegistration* r, const QStringList& unread) {
        QMetaObject::invokeMethod(
            context,
            [this, abort, r, unread] {
                if (abort->load()) {
                    delete r;
                    return;
                }
                for (const QString& key : unread) m_unreadSecrets.insert(key);
                // The registration is in the list before OnServerAdded runs; a handler that
                // raises is reported with the loading's errors instead of leaving the event loop
                try {
                    AddServer(r);
                } catch (const std::exception& e) {
                    const Exception* k = dynamic_cast<const Exception*>(&e);
                    m_loadingErrors << QStringLiteral("The server registration \"%1\" could not be shown: %2")
                                           .arg(r->ID, k ? k->Message() : QString::fromLocal8Bit(e.what()));
                } catch (...) {
                    m_loadingErrors << QStringLiteral("The server registration \"%1\" could not be shown").arg(r->ID);
                }
            },
            Qt::BlockingQueuedConnection);
    };
    m_loadingErrors = errors;
    m_thread = QThread::create([loader] { loader->Run(); });
    QObject::connect(m_thread, &QThread::finished, m_context, [this, loader] {
        // An end already queued when the manager went is not reported: the manager is going
        if (m_abort->load()) return;
        m_loadingErrors << loader->Errors;
        LoadingEnded();
    });
    m_loading = true;
    m_thread->start();
}

void TServerProjectManager::WaitForLoadingThread() {
    if (m_thread) m_thread->wait();
}

void TServerProjectManager::LoadingEnded() {
    if (m_thread) {
        m_thread->wait();
        m_thread->deleteLater();
        m_thread = nullptr;
    }
    m_loading = false;
    for (const QString& e : m_loadingErrors) qWarning("%s", qPrintable(e));
    if (!m_loadingErrors.isEmpty())
        Prompter().MessageDlg(m_loadingErrors.join(QStringLiteral("\n")), mtError, mbOK);
    if (OnLoadingDone) OnLoadingDone(this, nullptr);
}
