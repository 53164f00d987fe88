/*
 * Holds the settings of backup jobs, turns the InterBase and Firebird ones into gbak arguments,
 * and stores all kinds as XML nodes. Simple setters go through Update and call Changed only when
 * the value differs. GetGBAKArguments builds one list tagged by kind, from which the display text,
 * the plain list and the process command are derived. ReadProject and WriteProject share their
 * attribute names, so a name changed in one must change in the other. Stored projects are found by
 * name, server ID and connection type, and one global manager is made on first use.
 */
#include "uBackupProject.h"

#include <algorithm>
#include <limits>

#include <QtCore/QDebug>

#include "tvXMLParser.h"

namespace {
const char* const kBackupUnit = "uBackupProject";

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Sets only when the value changes, then tells the project
template <typename T>
bool Update(T& field, const T& value) {
    // The result tells the setter whether to call Changed, so setting an equal value reports
    // nothing.
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

// TBackupFile

void TBackupFile::SetFileName(const QString& value) {
    if (Update(m_fileName, value)) Changed();
}

void TBackupFile::SetSizeStr(const QString& value) {
    const bool changed = Update(m_sizeStr, value);
    QString number = value.toUpper();
    qint64 factor = 1;
    // "10K" gives 10 * 1024 = 10240 and "2m" gives 2 * 1048576 = 2097152. With a K present the M
    // is not looked for, so "5MK" leaves "5M", which fails as a number.
    if (const qsizetype k = number.indexOf(QLatin1Char('K')); k >= 0) {
        number.remove(k, 1);
        factor = 1024;
    } else if (const qsizetype m = number.indexOf(QLatin1Char('M')); m >= 0) {
        number.remove(m, 1);
        factor = 1048576;
    }
    if (number.isEmpty()) number = QStringLiteral("0");
    bool ok = false;
    const qint64 n = number.toLongLong(&ok, 10);
    // Dividing the limits by the factor tests the range before the product is formed, since signed
    // overflow is undefined. With K the largest accepted number is 9007199254740991, and one more
    // throws. Negative numbers pass down to the matching lower limit.
    if (!ok || n > std::numeric_limits<qint64>::max() / factor || n < std::numeric_limits<qint64>::min() / factor)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
    m_size = n * factor;
    if (changed) Changed();
}

// TBackupProject

void TBackupProject::Assign(const TServiceProject& source) {
    // The base part is copied from whatever source comes in; one that is no TBackupProject adds
    // nothing more.
    TServiceProject::Assign(source);
    if (const auto* b = dynamic_cast<const TBackupProject*>(&source)) {
        SetDatabase(b->Database());
        // A project that has a name keeps it, so ModifyProject can copy settings into a stored
        // project without renaming it. A freshly constructed copy has an empty name and takes the
        // source's.
        if (m_projectName.isEmpty()) SetProjectName(b->ProjectName());
    }
}

void TBackupProject::SetDatabase(const QString& value) {
    if (Update(m_database, value)) Changed();
}

void TBackupProject::SetProjectName(const QString& value) {
    if (Update(m_projectName, value)) Changed();
}

// Switch texts

void AddGBAKLogin(std::vector<TGBAKArgument>& arguments, const QString& username, const QString& password) {
    // Each value goes in directly after its switch. GBAKProcessCommand relies on that order to
    // drop "-pas" together with the password.
    if (!username.isEmpty()) {
        arguments.push_back({QStringLiteral("-user"), TGBAKArgument::akSwitch});
        arguments.push_back({username, TGBAKArgument::akName});
    }
    if (!password.isEmpty()) {
        arguments.push_back({QStringLiteral("-pas"), TGBAKArgument::akSwitch});
        arguments.push_back({password, TGBAKArgument::akPassword});
    }
}

QString GBAKSwitchText(const std::vector<TGBAKArgument>& arguments) {
    QString text;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const TGBAKArgument& a = arguments[i];
        if (i > 0) text += QLatin1Char(' ');
        // The kind decides the form: names may hold spaces or other characters a shell would act
        // on, so they are quoted, while switches and the file sizes, which are also tagged
        // akSwitch, appear as they are.
        switch (a.Kind) {
        case TGBAKArgument::akSwitch: text += a.Text; break;
        case TGBAKArgument::akName: text += GBAKShellQuoted(a.Text); break;
        // The same mask stands for every password, so its length does not show either.
        case TGBAKArgument::akPassword: text += cMaskedPassword; break;
        }
    }
    return text;
}

// Each text becomes one entry without quotes. As no shell splits the list, a path with spaces
// stays one argument, and added quotes would become part of the name.
QStringList GBAKArgumentList(const std::vector<TGBAKArgument>& arguments) {
    QStringList list;
    list.reserve(qsizetype(arguments.size()));
    for (const TGBAKArgument& a : arguments) list << a.Text;
    return list;
}

// For example, -b -t -user U -pas P db file gives the arguments -b -t -user U db file, with P in
// Password. Without a password argument the list passes through whole and Password stays empty;
// with several, the last one is kept.
TGBAKProcessCommand GBAKProcessCommand(const std::vector<TGBAKArgument>& arguments) {
    TGBAKProcessCommand command;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const TGBAKArgument& a = arguments[i];
        if (a.Kind == TGBAKArgument::akPassword) {
            command.Password = a.Text;
            // the "-pas" switch before it goes too
            if (!command.Arguments.isEmpty() && i > 0 && arguments[i - 1].Kind == TGBAKArgument::akSwitch)
                command.Arguments.removeLast();
            continue;
        }
        command.Arguments << a.Text;
    }
    return command;
}

// TIBBackupProject

TIBBackupProject::TIBBackupProject(const TIBBackupProject& source) : TIBBackupProject() { Assign(source); }

// Clone reaches this through the copy constructor, which starts from the default values. A source
// that is no TIBBackupProject gives only the part that TBackupProject::Assign copies.
void TIBBackupProject::Assign(const TServiceProject& source) {
    TBackupProject::Assign(source);
    const auto* s = dynamic_cast<const TIBBackupProject*>(&source);
    if (!s) return;
    SetBackupFormat(s->BackupFormat());
    SetMetaDataOnly(s->MetaDataOnly());
    SetGarbageCollection(s->GarbageCollection());
    SetIgnoreTransactionsInLimbo(s->IgnoreTransactionsInLimbo());
    SetIgnoreChecksum(s->IgnoreChecksum());
    SetConvertToTables(s->ConvertToTables());
    SetOldMetadataDesc(s->OldMetadataDesc());
    // Without this return, a project assigned to itself would have ClearFiles destroy the list
    // that the loop is about to copy.
    if (s == this) return;
    ClearFiles();
    // Each file is built anew from its name and size text, so the two projects share no
    // TBackupFile objects.
    for (const auto& f : s->m_files) AddFile(f->FileName(), f->SizeStr());
}

void TIBBackupProject::SetBackupFormat(TBackupFormat value) {
    if (Update(m_backupFormat, value)) Changed();
}
void TIBBackupProject::SetMetaDataOnly(bool value) {
    if (Update(m_metaDataOnly, value)) Changed();
}
void TIBBackupProject::SetGarbageCollection(bool value) {
    if (Update(m_garbageCollection, value)) Changed();
}
void TIBBackupProject::SetIgnoreTransactionsInLimbo(bool value) {
    if (Update(m_ignoreLimbo, value)) Changed();
}
void TIBBackupProject::SetIgnoreChecksum(bool value) {
    if (Update(m_ignoreChecksum, value)) Changed();
}
void TIBBackupProject::SetConvertToTables(bool value) {
    if (Update(m_convertToTables, value)) Changed();
}
void TIBBackupProject::SetOldMetadataDesc(bool value) {
    if (Update(m_oldMetadataDesc, value)) Changed();
}

// The lower bound matters as much as the upper one, since a negative index would turn into a huge
// size_t. The file stays owned by the project.
TBackupFile* TIBBackupProject::GetFile(int index) const {
    if (index < 0 || index >= GetFileCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_files[size_t(index)].get();
}

// The file is filled before it joins the list, so a size text that throws leaves the list
// unchanged and the unique_ptr frees the file. The returned pointer survives further AddFile
// calls, because a growing vector moves only the unique_ptrs; ClearFiles, or an Assign from
// another TIBBackupProject, ends its life.
TBackupFile* TIBBackupProject::AddFile(const QString& name, const QString& sizeText) {
    auto file = std::make_unique<TBackupFile>();
    file->SetFileName(name);
    file->SetSizeStr(sizeText);
    file->Loaded();
    m_files.push_back(std::move(file));
    Changed();
    return m_files.back().get();
}

void TIBBackupProject::ClearFiles() {
    // Clearing an empty list is no change, so Changed is not called.
    if (m_files.empty()) return;
    m_files.clear();
    Changed();
}

// Builds the list afresh from the current settings on each call. A text is tagged akSwitch unless
// told otherwise, so a name the user gave must be passed as akName, or the display text would show
// it unquoted.
std::vector<TGBAKArgument> TIBBackupProject::GetGBAKArguments() const {
    std::vector<TGBAKArgument> a;
    auto add = [&a](const QString& text, TGBAKArgument::TKind kind = TGBAKArgument::akSwitch) { a.push_back({text, kind}); };
    add(QStringLiteral("-b"));
    if (m_convertToTables) add(QStringLiteral("-co"));
    // gbak collects garbage by default and -g turns that off, hence the negation here.
    if (!m_garbageCollection) add(QStringLiteral("-g"));
    if (m_ignoreChecksum) add(QStringLiteral("-ig"));
    if (m_ignoreLimbo) add(QStringLiteral("-l"));
    if (m_metaDataOnly) add(QStringLiteral("-m"));
    if (m_oldMetadataDesc) add(QStringLiteral("-ol"));
    add(m_backupFormat == bfNonTransportable ? QStringLiteral("-nt") : QStringLiteral("-t"));
    if (VerboseOutput() != voNone) add(QStringLiteral("-v"));
    AddGBAKLogin(a, Username(), Password());
    // gbak takes the source before the target, so the database must come before the backup files.
    add(Database(), TGBAKArgument::akName);
    for (size_t i = 0; i < m_files.size(); ++i) {
        add(m_files[i]->FileName(), TGBAKArgument::akName);
        // A size limits each file except the last, which takes the rest of the backup. File a with
        // "10K" followed by file b gives: a 10240 b, whatever size b holds.
        if (i + 1 < m_files.size()) add(QString::number(m_files[i]->Size()));
    }
    return a;
}

// TMySQLBackupProject

TMySQLBackupProject::TMySQLBackupProject(const TMySQLBackupProject& source) : TMySQLBackupProject() { Assign(source); }

void TMySQLBackupProject::Assign(const TServiceProject& source) {
    TBackupProject::Assign(source);
    if (const auto* s = dynamic_cast<const TMySQLBackupProject*>(&source)) {
        SetAllTables(s->AllTables());
        // The list is copied even when AllTables is set, so turning that option off in the copy
        // finds the same tables.
        SetTables(s->Tables());
        SetBackupFolder(s->BackupFolder());
    }
}

void TMySQLBackupProject::SetAllTables(bool value) {
    if (Update(m_allTables, value)) Changed();
}

void TMySQLBackupProject::AddTable(const QString& name) {
    // The binary search needs the list ordered by this same case-insensitive comparison, and
    // inserting at the found position keeps it so. Adding b, A and a in turn gives A, b: the last
    // one equals A and is dropped, so the first spelling stays.
    const auto pos = std::lower_bound(m_tables.begin(), m_tables.end(), name,
                                      [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (pos != m_tables.end() && pos->compare(name, Qt::CaseInsensitive) == 0) return;
    m_tables.insert(pos, name);
    Changed();
}

void TMySQLBackupProject::SetTables(const QStringList& names) {
    // This return also covers a call with the project's own Tables() list, which clear would
    // otherwise empty before the loop reads it.
    if (names == m_tables) return;
    m_tables.clear();
    for (const QString& n : names) AddTable(n);
    // Needed when the new list is empty: AddTable is then not called, and nothing else would
    // report the clearing.
    Changed();
}

void TMySQLBackupProject::SetBackupFolder(const QString& value) {
    if (Update(m_backupFolder, value)) Changed();
}

// TBackupProjectManager

const QString TBackupProjectManager::cFileName = QStringLiteral("backups27.klr");
const QString TBackupProjectManager::cLegacyFileName = QStringLiteral("backups20.klr");

TBackupProjectManager::TBackupProjectManager(const QString& folder)
    : TServiceProjectManager(folder, cFileName, cLegacyFileName,
                             {QStringLiteral("backupprojects"),
                              QStringLiteral("Backup project"),
                              QStringLiteral("The backup projects are not saved, since their file could not be read. "),
                              QStringLiteral("from_password")}) {}

TBackupProjectManager::~TBackupProjectManager() = default;

// Turns one node into a new project that the caller owns. Server type and name are required and
// throw when missing. The type is read first because it selects the class, and an unsupported one
// throws in CreateNewBackupProject. Until the final release, the unique_ptr frees the half-filled
// project if a step throws.
TBackupProject* TBackupProjectManager::ReadProject(TtvXMLNode* node) {
    auto attr = [node](const char* name) { return node->AttributeByName(QLatin1String(name)); };
    auto text = [&attr](const char* name) { return TtvXMLAttribute::GetAsString(attr(name)); };
    auto flag = [&attr](const char* name) { return TtvXMLAttribute::GetAsBoolean(attr(name)); };

    if (!attr("from_servertype")) throw Exception(QStringLiteral("No server type available for backup project - internal error."));
    if (!attr("name")) throw Exception(QStringLiteral("Backup project has no name."));
    const auto type = TKLR_ConnectionType(attr("from_servertype")->GetAsInteger());
    std::unique_ptr<TBackupProject> project(CreateNewBackupProject(type));
    project->SetProjectName(text("name"));
    if (attr("database")) project->SetDatabase(text("database"));

    if (attr("SERVERID")) {
        project->SetServerID(text("SERVERID"));
    } else {
        // A node without SERVERID names its server by host, with the local server as the fallback.
        // The lookup that turns type and host into an ID may be unset, and then no ID is assigned
        // here.
        const QString host = attr("from_server") ? text("from_server") : cLocalServer;
        project->SetHostname(host);
        project->SetProtocol(cProtocolLocal);
        const auto& lookup = ServiceProjectServerLookup().ServerIDByHostAndType;
        if (lookup) project->SetServerID(lookup(type, host));
    }

    // TFbBackupProject derives from TIBBackupProject, so Firebird projects take this branch too.
    if (auto* ib = dynamic_cast<TIBBackupProject*>(project.get())) {
        // Starts from the project's current protocol, which stays in force if ProtocolFromString
        // leaves the variable alone.
        int protocol = ib->Protocol();
        TServiceProject::ProtocolFromString(text("from_protocol"), protocol);
        ib->SetProtocol(protocol);
        // Any text other than "transportable" counts as non-transportable. The limbo and checksum
        // options below work the same way, with "ignore" as the one text that turns them on.
        ib->SetBackupFormat(text("format") == QLatin1String("transportable") ? bfTransportable : bfNonTransportable);
        ib->SetOldMetadataDesc(flag("old_metadata_desc"));
        ib->SetMetaDataOnly(flag("meta_data_only"));
        ib->SetGarbageCollection(flag("garbage_collection"));
        ib->SetConvertToTables(flag("convert_to_tables"));
        ib->SetIgnoreTransactionsInLimbo(text("transactions_in_limbo") == QLatin1String("ignore"));
        ib->SetIgnoreChecksum(text("checksums") == QLatin1String("ignore"));
        if (TtvXMLNode* files = node->NodeByTagname(QStringLiteral("files")))
            for (int i = 0; i < files->GetNodeCount(); ++i) {
                TtvXMLNode* f = files->GetNode(i);
                // A size text that is not a number throws from AddFile and ends the read of this
                // whole project.
                ib->AddFile(TtvXMLAttribute::GetAsString(f->AttributeByName(QStringLiteral("name"))),
                            TtvXMLAttribute::GetAsString(f->AttributeByName(QStringLiteral("size"))));
            }
    } else if (auto* my = dynamic_cast<TMySQLBackupProject*>(project.get())) {
        // The attribute is tested first so that a node without it leaves the new project's default
        // in place.
        if (attr("alltables")) my->SetAllTables(flag("alltables"));
        if (attr("backup_folder")) my->SetBackupFolder(text("backup_folder"));
        if (TtvXMLNode* tables = node->NodeByTagname(QStringLiteral("tables")))
            for (int i = 0; i < tables->GetNodeCount(); ++i)
                my->AddTable(TtvXMLAttribute::GetAsString(tables->GetNode(i)->AttributeByName(QStringLiteral("name"))));
    }

    if (attr("from_user")) project->SetUsername(text("from_user"));
    // Comes after the name, server ID and connection type are set, as SecretKey builds a project's
    // key from these three.
    ReadPassword(*project, attr("from_password"));
    project->Loaded();
    return project.release();
}

TBackupProject* TBackupProjectManager::GetBackupProject(int index) { return ProjectAt(index); }

// Looks the project up by name, server ID and type rather than by pointer, so a clone serves as
// well as the stored object. Finding no match is not an error.
void TBackupProjectManager::DeleteProject(TBackupProject* project) {
    KLR_ASSERT(project, kBackupUnit, "DeleteProject without a project");
    const int index = IndexOfProject(project->ProjectName(), project->ServerID(), project->ConnectionType());
    if (index >= 0) RemoveAt(index);
}

// Copies the settings into the stored object instead of replacing it, so pointers to that object
// stay valid. The name is part of the lookup, so a project that carries a new name does not reach
// its old entry.
void TBackupProjectManager::ModifyProject(TBackupProject* project) {
    KLR_ASSERT(project, kBackupUnit, "ModifyProject without a project");
    const int index = IndexOfProject(project->ProjectName(), project->ServerID(), project->ConnectionType());
    if (index >= 0) m_projects[size_t(index)]->Assign(*project);
}

int TBackupProjectManager::IndexOfProject(const QString& projectName, const QString& serverID,
                                          TKLR_ConnectionType connectionType) {
    // Must run before the loop, which reads m_projects directly.
    CreateProjects();
    // Searching from the end makes the last of several equal projects win. An empty list starts at
    // -1 and skips the loop.
    for (int i = int(m_projects.size()) - 1; i >= 0; --i) {
        const TBackupProject& p = *m_projects[size_t(i)];
        if (p.ProjectName().compare(projectName, Qt::CaseInsensitive) == 0 &&
            p.ServerID().compare(serverID, Qt::CaseInsensitive) == 0 && p.ConnectionType() == connectionType)
            return i;
    }
    return -1;
}

TBackupProject* TBackupProjectManager::LastProjectOfDatabase(const QString& database, const QString& serverID,
                                                             TKLR_ConnectionType connectionType) {
    // The loop runs forward without stopping and overwrites this on each match, so the last one
    // remains.
    TBackupProject* found = nullptr;
    for (int i = 0; i < GetProjectCount(); ++i) {
        TBackupProject* p = GetBackupProject(i);
        if (p->Database().compare(database, Qt::CaseInsensitive) == 0 && p->ServerID().compare(serverID, Qt::CaseInsensitive) == 0 &&
            p->ConnectionType() == connectionType)
            found = p;
    }
    return found;
}

std::vector<TBackupProject*> TBackupProjectManager::ProjectsByServerID(const QString& serverID,
                                                                       TKLR_ConnectionType connectionType) {
    KLR_ASSERT(!serverID.isEmpty(), kBackupUnit, "ProjectsByServerID without a server ID");
    return TServiceProjectManager::ProjectsByServerID(serverID, connectionType);
}

// Adds one child node to the parent. ReadProject throws without a name or a server type, so both
// are written for every project, whatever its class.
void TBackupProjectManager::WriteProject(TtvXMLNode* parent, const TBackupProject& project) {
    TtvXMLNode* node = parent->AddNode(QStringLiteral("backupproject"));
    // Levels are set by hand, one deeper than the parent at each step: with this node at 2,
    // "files" gets 3 and each "file" gets 4.
    node->SetLevel(parent->Level() + 1);
    auto add = [node](const char* name, const QString& value) { node->AddAttribute(QLatin1String(name), value); };
    add("name", project.ProjectName());
    add("SERVERID", project.ServerID());
    add("from_servertype", QString::number(int(project.ConnectionType())));
    const auto* ib = dynamic_cast<const TIBBackupProject*>(&project);
    const auto* my = dynamic_cast<const TMySQLBackupProject*>(&project);
    const bool ibType = project.ConnectionType() == ctInterBase || project.ConnectionType() == ctFirebird;
    // Both tests are needed: the stored type decides which class ReadProject will create, and the
    // cast gives access to that class's options.
    if (ibType && ib) {
        add("format", ib->BackupFormat() == bfTransportable ? QStringLiteral("transportable")
                                                            : QStringLiteral("non-transportable"));
        add("convert_to_tables", BoolText(ib->ConvertToTables()));
        add("garbage_collection", BoolText(ib->GarbageCollection()));
        add("transactions_in_limbo", ib->IgnoreTransactionsInLimbo() ? QStringLiteral("ignore") : QStringLiteral("process"));
        add("checksums", ib->IgnoreChecksum() ? QStringLiteral("ignore") : QStringLiteral("process"));
        add("meta_data_only", BoolText(ib->MetaDataOnly()));
        add("old_metadata_desc", BoolText(ib->OldMetadataDesc()));
        add("from_protocol", ib->GetProtocolString());
    } else if (project.ConnectionType() == ctMySQL && my) {
        add("alltables", BoolText(my->AllTables()));
        add("backup_folder", my->BackupFolder());
    }
    add("database", project.Database());
    add("from_user", project.Username());
    // The password lives in the secret store; the file keeps the field empty
    add("from_password", QString());
    add("verbose_output", QString());
    if (ibType && ib) {
        TtvXMLNode* files = node->AddNode(QStringLiteral("files"));
        files->SetLevel(node->Level() + 1);
        for (int i = 0; i < ib->GetFileCount(); ++i) {
            TtvXMLNode* f = files->AddNode(QStringLiteral("file"));
            f->SetLevel(files->Level() + 1);
            f->AddAttribute(QStringLiteral("name"), ib->GetFile(i)->FileName());
            // The size goes out as typed, "10K" rather than 10240, so reading it back gives the
            // same text and the same number.
            f->AddAttribute(QStringLiteral("size"), ib->GetFile(i)->SizeStr());
        }
    } else if (project.ConnectionType() == ctMySQL && my && !my->AllTables()) {
        // With AllTables set this node is left out, so a list kept beside that option is empty
        // after the next read.
        TtvXMLNode* tables = node->AddNode(QStringLiteral("tables"));
        tables->SetLevel(node->Level() + 1);
        for (const QString& t : my->Tables()) {
            TtvXMLNode* n = tables->AddNode(QStringLiteral("table"));
            n->SetLevel(tables->Level() + 1);
            n->AddAttribute(QStringLiteral("name"), t);
        }
    }
}

// The caller owns the returned project. The switch throws before anything is allocated for an
// unsupported type.
TBackupProject* TBackupProjectManager::CreateNewBackupProject(TKLR_ConnectionType connectionType) {
    TBackupProject* project = nullptr;
    switch (connectionType) {
    case ctInterBase: project = new TIBBackupProject; break;
    case ctFirebird: project = new TFbBackupProject; break;
    case ctMySQL: project = new TMySQLBackupProject; break;
    default: throw Exception(QStringLiteral("Unsupported servertype for new backupproject."));
    }
    // Sets the type to match the class just chosen; WriteProject checks the two together before it
    // writes the class's own options.
    project->SetConnectionType(connectionType);
    return project;
}

// Server ID S1, type 7 and name Nightly give "backupproject/S1/7/Nightly". Changing one of the
// three gives another key, so a password stored under the old key is not found by the new one.
QString TBackupProjectManager::SecretKey(const TBackupProject& project) {
    return QStringLiteral("backupproject/%1/%2/%3")
        .arg(project.ServerID())
        .arg(int(project.ConnectionType()))
        .arg(project.ProjectName());
}

namespace {
// Returns the holder itself by reference, so the functions below fill, reset and inspect the same
// pointer.
std::unique_ptr<TBackupProjectManager>& GlobalBackupManager() {
    static std::unique_ptr<TBackupProjectManager> manager;
    return manager;
}
}  // namespace

TBackupProjectManager& BackupProjectManager() {
    auto& m = GlobalBackupManager();
    // True on the first call and again after FreeBackupProjectManager, so a new manager is then
    // built.
    if (!m) m = std::make_unique<TBackupProjectManager>();
    return *m;
}

// References from BackupProjectManager and pointers from AssignedBackupProjectManager must not be
// used after this. When no manager was made, it does nothing.
void FreeBackupProjectManager() { GlobalBackupManager().reset(); }

TBackupProjectManager* AssignedBackupProjectManager() { return GlobalBackupManager().get(); }
