/*
 * Holds a data pump project in memory and converts it to and from an XML tree of options,
 * connection settings, named queries and transfers. Loading reads the file into the tree, parses
 * the tree into the project's fields, and then looks up passwords the file did not supply in
 * TProjectSecrets. Saving goes the other way: the tree is rebuilt from the fields and written, and
 * the passwords go to the secret store instead of the file. Numbers that stand for enumerations or
 * counts are range-checked on the way in, and a missing required node or attribute raises
 * EDataPumpProjectError.
 */
#include "uDataPumpProject.h"

#include <QtCore/QFileInfo>

#include "tvXMLParser.h"
#include "uMangle.h"
#include "uProjectFile.h"

namespace {

// Written as the root's tag and named in the error for an empty file. On reading, the first node
// is taken as the root without comparing its tag.
const QString kRoot = QStringLiteral("datapumpproject");

// The settings read back per connection type, without the side's prefix ("SRC_" / "DEST_")
QStringList KeysOfType(TKLR_ConnectionType type) {
    // Oracle and NexusDB fall to the empty default because ReadSide handles them in cases of their
    // own. The password is left out on purpose of this list: ReadSide returns it separately, so it
    // does not land among the parameters.
    switch (type) {
    case ctODBC: return {QStringLiteral("CONNECT"), QStringLiteral("USER")};
    case ctInterBase:
    case ctFirebird:
        return {QStringLiteral("CONNECT"), QStringLiteral("SERVER"), QStringLiteral("PROTOCOL"),
                QStringLiteral("ROLE"),    QStringLiteral("DIALECT"), QStringLiteral("CHARSET"),
                QStringLiteral("USER")};
    case ctADO: return {QStringLiteral("CONNECT")};
    case ctMSSQL:
    case ctMySQL: return {QStringLiteral("CONNECT"), QStringLiteral("SERVER")};
    default: return {};
    }
}

// Types whose settings include the (scrambled) password of older files
bool TypeHasPassword(TKLR_ConnectionType type) {
    return type == ctODBC || type == ctInterBase || type == ctFirebird;
}

bool IsPasswordKey(const QString& name) {
    // Both sides' names are tested because AddNameValueAttributes uses this for the source and the
    // destination list alike.
    return name.compare(QLatin1String("SRC_PASS"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("DEST_PASS"), Qt::CaseInsensitive) == 0;
}

// Being noreturn, it lets callers use the pointer they have just tested without an else branch.
[[noreturn]] void Missing(const QString& name) {
    throw EDataPumpProjectError(QStringLiteral("Cannot find node %1 in file.").arg(name));
}

TtvXMLNode* RequiredNode(const TtvXMLNode* parent, const QString& tag) {
    TtvXMLNode* n = parent->NodeByTagname(tag);
    if (!n) Missing(tag);
    return n;
}

QString RequiredAttribute(const TtvXMLNode* node, const QString& name) {
    // Only an absent attribute is an error; one that is present but empty passes and gives an
    // empty text.
    const TtvXMLAttribute* a = node->AttributeByName(name);
    if (!a) Missing(name);
    return a->GetAsString();
}

QString OptionalAttribute(const TtvXMLNode* node, const QString& name) {
    // Goes through the static overload, which takes the pointer, because an absent attribute has
    // no object to call a member on.
    return TtvXMLAttribute::GetAsString(node->AttributeByName(name));
}

// A number of the file that must lie from min to max: one outside (a negative count, an
// ordinal no enumeration has) is refused naming the attribute and the file, never wrapped
qint32 CheckedNumber(const TtvXMLAttribute* a, const QString& fileName, qint32 min, qint32 max) {
    return a->GetAsCheckedInteger(fileName, min, max);
}

// The same for an attribute the root may lack
void CheckIfPresent(const TtvXMLNode* node, const QString& name, const QString& fileName, qint32 min, qint32 max) {
    // The number itself is dropped: this only rejects a bad value, while the text is stored
    // elsewhere as the file has it.
    if (const TtvXMLAttribute* a = node->AttributeByName(name)) CheckedNumber(a, fileName, min, max);
}

// Copies the root attribute into params when the root carries it
void CopyIfPresent(const TtvXMLNode* root, const QString& key, KStringList& params) {
    // When the root lacks the attribute, a value already in params stays as it was.
    if (const TtvXMLAttribute* a = root->AttributeByName(key)) params.SetValue(key, a->GetAsString());
}

// Reads one side's settings (prefix "SRC_" or "DEST_"); answers the scrambled password's plain
// text when the file still holds one
QString ReadSide(const TtvXMLNode* root, const QString& prefix, TKLR_ConnectionType& type, KStringList& params,
                 const QString& fileName) {
    // A side without a type counts as undefined, and its other settings are not read.
    const TtvXMLAttribute* typeAttr = root->AttributeByName(prefix + QLatin1String("DB_TYPE"));
    if (!typeAttr) {
        type = ctUndefined;
        return QString();
    }
    // The range is checked before the cast, so the switch below sees only ordinals within the
    // enumeration's count.
    type = TKLR_ConnectionType(CheckedNumber(typeAttr, fileName, 0, KLR_CONNECTION_TYPE_COUNT - 1));
    const QString connectType = prefix + QLatin1String("CONNECT_TYPE");
    switch (type) {
    case ctOracle: {
        const TtvXMLAttribute* ct = root->AttributeByName(connectType);
        if (!ct) Missing(connectType);
        // TNS needs a CONNECT attribute and fails without it. Any other value is stored as DIRECT,
        // whose host, port and SID may each be missing.
        if (ct->GetAsString() == QLatin1String("TNS")) {
            params.SetValue(connectType, QStringLiteral("TNS"));
            params.SetValue(prefix + QLatin1String("CONNECT"), RequiredAttribute(root, prefix + QLatin1String("CONNECT")));
        } else {
            params.SetValue(connectType, QStringLiteral("DIRECT"));
            for (const char* k : {"HOST", "PORT", "SID"}) CopyIfPresent(root, prefix + QLatin1String(k), params);
        }
        CopyIfPresent(root, prefix + QLatin1String("USER"), params);
        break;
    }
    case ctNexusDB: {
        const TtvXMLAttribute* ct = root->AttributeByName(connectType);
        if (!ct) Missing(connectType);
        params.SetValue(connectType, ct->GetAsString());
        for (const char* k : {"HOST", "PORT", "SCHEMA"}) CopyIfPresent(root, prefix + QLatin1String(k), params);
        break;
    }
    default:
        for (const QString& k : KeysOfType(type)) CopyIfPresent(root, prefix + k, params);
    }
    if (type == ctInterBase || type == ctFirebird) {
        // the protocol's index (local, NetBEUI, TCP/IP, SPX) and the SQL dialect
        CheckIfPresent(root, prefix + QLatin1String("PROTOCOL"), fileName, 0, 3);
        CheckIfPresent(root, prefix + QLatin1String("DIALECT"), fileName, 1, 3);
    }
    // The parameters are complete by now, so returning early only means that the file gave no
    // password for this side.
    if (!TypeHasPassword(type)) return QString();
    const QString scrambled = OptionalAttribute(root, prefix + QLatin1String("PASS"));
    if (scrambled.isEmpty()) return QString();
    return QString::fromUtf8(DecodePassword(scrambled.toLatin1()));
}

void AddNameValueAttributes(TtvXMLNode* node, const KStringList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        const QString name = list.Names(i);
        // Lines without a name cannot become attributes. Passwords are left out here, so one that
        // got into the parameters is not written to the file.
        if (name.isEmpty() || IsPasswordKey(name)) continue;
        node->AddAttribute(name, list.ValueFromIndex(i));
    }
}

}  // namespace

// The pair is keyed by the source column. One identity column is enough to set TurnOffIdentity,
// and later calls with false do not clear it.
void TDataPumpTransfer::AddColumnMapping(const QString& srcColumn, const QString& destColumn, bool isIdentity) {
    ColumnMappings.SetValue(srcColumn, destColumn);
    TurnOffIdentity = TurnOffIdentity || isIdentity;
}

// Keyed by the destination column, as a constant has no source column. Execute puts the value into
// the INSERT text unquoted.
void TDataPumpTransfer::AddColumnConst(const QString& destColumn, const QString& value, bool isIdentity) {
    ColumnConsts.SetValue(destColumn, value);
    TurnOffIdentity = TurnOffIdentity || isIdentity;
}

TDataPumpProject::TDataPumpProject() : XMLFile(std::make_unique<TtvXMLFile>()) {}

TDataPumpProject::~TDataPumpProject() = default;

// The project owns the query. The pointer stays valid while the vector grows, because only the
// unique_ptr moves and not the object.
TDataPumpQuery* TDataPumpProject::NewQuery() {
    Queries.push_back(std::make_unique<TDataPumpQuery>());
    return Queries.back().get();
}

// Owned by the project like a query; the pointer dies when ParseXMLTree clears the transfers.
TDataPumpTransfer* TDataPumpProject::NewTransfer() {
    Transfers.push_back(std::make_unique<TDataPumpTransfer>(this));
    return Transfers.back().get();
}

// The comparison is exact, including case, and the loop runs to the end, so of two queries with
// one name the later is found. Without a match the answer is null, which Execute turns into an
// error of the transfer.
TDataPumpQuery* TDataPumpProject::QueryByName(const QString& name) const {
    TDataPumpQuery* found = nullptr;
    for (const auto& q : Queries)
        if (q->Name == name) found = q.get();
    return found;
}

// Lists the transfers Execute would refuse for having no linked column, so they can be found
// before a run.
QStringList TDataPumpProject::TransfersWithoutColumns() const {
    QStringList tables;
    for (const auto& t : Transfers)
        if (t->ColumnMappings.Count() == 0 && t->ColumnConsts.Count() == 0) tables << t->DestTable;
    return tables;
}

QString TDataPumpProject::SecretKey(const QString& fileName, bool source) {
    // The absolute path makes a relative and a full spelling of one file share a key, while a
    // moved or renamed file gets a new one. On a Unix path /data/a.xml the source key is
    // datapumpproject//data/a.xml/src. Loading and saving must build it the same way, or stored
    // passwords are not found.
    return QStringLiteral("datapumpproject/%1/%2")
        .arg(QFileInfo(fileName).absoluteFilePath(), source ? QStringLiteral("src") : QStringLiteral("dest"));
}

void TDataPumpProject::LoadFromFile(const QString& fileName) {
    XMLFile->LoadFromFile(fileName);
    // Parsing comes before the lookup, so a password held in the file takes precedence over the
    // stored one.
    ParseXMLTree();
    TProjectSecrets secrets;
    if (SrcPassword.isEmpty()) SrcPassword = secrets.Read(SecretKey(fileName, true));
    // The second lookup is skipped once the store has reported that it has no keyring.
    if (DestPassword.isEmpty() && !secrets.NoKeyring()) DestPassword = secrets.Read(SecretKey(fileName, false));
}

bool TDataPumpProject::SaveToFile(const QString& fileName, TSecretsNotStored* notStored) {
    BuildXMLTree();
    XMLFile->SaveToFile(fileName);
    TProjectSecrets secrets;
    // Both results are taken before they are combined. With the calls inside the && a failure for
    // the source would skip the destination.
    const bool src = secrets.Store(SecretKey(fileName, true), SrcPassword);
    const bool dest = secrets.Store(SecretKey(fileName, false), DestPassword);
    if (notStored) *notStored = secrets.TakeNotStored();
    // False concerns the passwords alone; the project file has been written by then.
    return src && dest;
}

void TDataPumpProject::BuildXMLTree() {
    // The tree is built anew each time, so nothing from an earlier load or save remains in it.
    XMLFile->Clear();
    TtvXMLNode* root = XMLFile->AddNode(kRoot);
    root->SetLevel(0);

    TtvXMLNode* options = root->AddNode(QStringLiteral("OPTIONS"));
    options->SetLevel(1);
    AddNameValueAttributes(options, Options);

    // Enumerations are stored as their ordinals, so renumbering the enumerators would change what
    // existing files mean.
    root->AddAttribute(QStringLiteral("SRCDELIMITER"), QString::number(int(SrcDelimiter)));
    root->AddAttribute(QStringLiteral("DESTDELIMITER"), QString::number(int(DestDelimiter)));
    root->AddAttribute(QStringLiteral("SRC_DB_TYPE"), QString::number(int(SrcDBType)));
    root->AddAttribute(QStringLiteral("DEST_DB_TYPE"), QString::number(int(DestDBType)));
    // The names in both lists already carry SRC_ or DEST_, which lets the two sides share the root
    // without clashing.
    AddNameValueAttributes(root, SrcParams);
    AddNameValueAttributes(root, DestParams);

    TtvXMLNode* queries = root->AddNode(QStringLiteral("QUERIES"));
    queries->SetLevel(1);
    for (const auto& q : Queries) {
        TtvXMLNode* n = queries->AddNode(QStringLiteral("QUERY"));
        n->SetLevel(2);
        n->AddAttribute(QStringLiteral("name"), q->Name);
        n->AddAttribute(QStringLiteral("sql"), q->SQL);
    }

    TtvXMLNode* transfers = root->AddNode(QStringLiteral("DATATRANSFERS"));
    transfers->SetLevel(1);
    for (const auto& t : Transfers) {
        TtvXMLNode* n = transfers->AddNode(QStringLiteral("datapumptransfer"));
        n->SetLevel(2);
        n->AddAttribute(QStringLiteral("srctab"), t->SrcTable);
        n->AddAttribute(QStringLiteral("srcname"), t->SrcName);
        n->AddAttribute(QStringLiteral("desttab"), t->DestTable);
        n->AddAttribute(QStringLiteral("orderby"), t->OrderBy);
        n->AddAttribute(QStringLiteral("where"), t->Where);
        n->AddAttribute(QStringLiteral("TURN_OFF_IDENTITY"), t->TurnOffIdentity ? QStringLiteral("1") : QStringLiteral("0"));
        TtvXMLNode* columns = n->AddNode(QStringLiteral("columns"));
        columns->SetLevel(3);
        // The order of the mappings is kept, and Execute numbers its parameters by it.
        for (int i = 0; i < t->ColumnMappings.Count(); ++i) {
            TtvXMLNode* m = columns->AddNode(QStringLiteral("MAPPING"));
            m->SetLevel(4);
            m->AddAttribute(QStringLiteral("srccol"), t->ColumnMappings.Names(i));
            m->AddAttribute(QStringLiteral("destcol"), t->ColumnMappings.ValueFromIndex(i));
        }
        for (int i = 0; i < t->ColumnConsts.Count(); ++i) {
            TtvXMLNode* c = columns->AddNode(QStringLiteral("CONST"));
            c->SetLevel(4);
            c->AddAttribute(QStringLiteral("destcol"), t->ColumnConsts.Names(i));
            c->AddAttribute(QStringLiteral("CONST"), t->ColumnConsts.ValueFromIndex(i));
        }
    }
}

void TDataPumpProject::ParseXMLTree() {
    // Ends the life of all transfers handed out so far; pointers from NewTransfer must not be used
    // after this.
    Transfers.clear();
    if (XMLFile->GetNodeCount() == 0) Missing(kRoot);
    const TtvXMLNode* root = XMLFile->GetNode(0);

    // These options may stand on the root or in the OPTIONS node. The root is read first, so with
    // 500 on the root and 1000 in OPTIONS the later value, 1000, is the one set last.
    for (const char* key : {"OPT_ROWS_PER_TRANSACTION", "OPT_DISABLE_TRIGGERS", "OPT_NAME1", "OPT_NAME2"})
        if (const TtvXMLAttribute* a = root->AttributeByName(QLatin1String(key)))
            Options.SetValue(QLatin1String(key), a->GetAsString());
    if (const TtvXMLNode* options = root->NodeByTagname(QStringLiteral("OPTIONS")))
        for (int i = 0; i < options->GetAttributeCount(); ++i) {
            const TtvXMLAttribute* a = options->GetAttribute(i);
            Options.SetValue(a->Name(), a->GetAsString());
        }

    const QString fileName = XMLFile->FileName();
    // the rows per transaction are a count, wherever the file keeps them
    CheckIfPresent(root, QStringLiteral("OPT_ROWS_PER_TRANSACTION"), fileName, 0, INT32_MAX);
    if (const TtvXMLNode* options = root->NodeByTagname(QStringLiteral("OPTIONS")))
        CheckIfPresent(options, QStringLiteral("OPT_ROWS_PER_TRANSACTION"), fileName, 0, INT32_MAX);
    // An absent delimiter attribute gives ordinal 0; one that is present must lie between dtNone
    // and dtDoubleQuotes.
    auto delimiter = [&](const QString& name) {
        const TtvXMLAttribute* a = root->AttributeByName(name);
        return TDelimiterType(a ? CheckedNumber(a, fileName, dtNone, dtDoubleQuotes) : 0);
    };
    SrcDelimiter = delimiter(QStringLiteral("SRCDELIMITER"));
    DestDelimiter = delimiter(QStringLiteral("DESTDELIMITER"));

    const QString srcPass = ReadSide(root, QStringLiteral("SRC_"), SrcDBType, SrcParams, fileName);
    // An empty answer means the file holds no password, and one set on the project before is then
    // kept.
    if (!srcPass.isEmpty()) SrcPassword = srcPass;
    const QString destPass = ReadSide(root, QStringLiteral("DEST_"), DestDBType, DestParams, fileName);
    if (!destPass.isEmpty()) DestPassword = destPass;

    // Queries are optional, since a project may copy from tables only; the DATATRANSFERS node
    // below is required.
    if (const TtvXMLNode* queries = root->NodeByTagname(QStringLiteral("QUERIES")))
        for (int i = 0; i < queries->GetNodeCount(); ++i) {
            const TtvXMLNode* n = queries->GetNode(i);
            TDataPumpQuery* q = NewQuery();
            q->Name = RequiredAttribute(n, QStringLiteral("name"));
            q->SQL = RequiredAttribute(n, QStringLiteral("sql"));
        }

    const TtvXMLNode* transfers = RequiredNode(root, QStringLiteral("DATATRANSFERS"));
    for (int i = 0; i < transfers->GetNodeCount(); ++i) {
        const TtvXMLNode* n = transfers->GetNode(i);
        TDataPumpTransfer* t = NewTransfer();
        // The attribute must exist but may be empty. Execute then takes the source from the query
        // named in srcname.
        t->SrcTable = RequiredAttribute(n, QStringLiteral("srctab"));
        t->SrcName = OptionalAttribute(n, QStringLiteral("srcname"));
        t->DestTable = RequiredAttribute(n, QStringLiteral("desttab"));
        t->OrderBy = RequiredAttribute(n, QStringLiteral("orderby"));
        t->Where = RequiredAttribute(n, QStringLiteral("where"));
        t->TurnOffIdentity = TtvXMLAttribute::GetAsBoolean(n->AttributeByName(QStringLiteral("TURN_OFF_IDENTITY")));
        const TtvXMLNode* columns = RequiredNode(n, QStringLiteral("columns"));
        for (int c = 0; c < columns->GetNodeCount(); ++c) {
            const TtvXMLNode* e = columns->GetNode(c);
            // The identity flag has just been read from the transfer itself, so false is passed
            // for each column; as the flag is only ever added to, that leaves it unchanged.
            // Elements with another tag are passed over.
            if (e->TagName() == QLatin1String("MAPPING"))
                t->AddColumnMapping(RequiredAttribute(e, QStringLiteral("srccol")),
                                    RequiredAttribute(e, QStringLiteral("destcol")), false);
            else if (e->TagName() == QLatin1String("CONST"))
                t->AddColumnConst(RequiredAttribute(e, QStringLiteral("destcol")),
                                  RequiredAttribute(e, QStringLiteral("CONST")), false);
        }
    }
}
