/*
 * Reads and writes the files and registry values behind a preferences dialog, and holds the small
 * number and text rules of its controls. Loaders fill plain structures that the caller edits and
 * hands back to the matching save function. Saves go to the user's folder or to one the caller
 * names, and later loads look there before falling back to the shipped data. One file-level string
 * can move that shipped data, for schemes and templates alike. Depending on the function, a
 * failure is raised as Exception, returned as false or added to an error list.
 */
#include "uPreferencesStores.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include "KPaths.h"
#include "KRegistry.h"
#include "tvXMLParser.h"
#include "uFormRegistry.h"
#include "uKLR_ColorNames.h"
#include "uKLR_Exceptions.h"
#include "uObjectTemplates.h"

namespace {

// Empty means that the shipped data is located in the normal way; any other value replaces that
// location.
QString s_shippedData;

// An empty folder stays empty, because a slash added to it would name the root directory.
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// QSaveFile collects the bytes in a temporary file and replaces the target in commit(), so a
// failure at any step leaves an existing file as it was.
void WriteWhole(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // A short write counts as a failure, and commit() is reached only after the full number of
    // bytes was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace

// ---- Control rules ------------------------------------------------------------------------------

int SnapToHundred(int position) {
    // Rounds down below zero too, where plain integer division would round toward zero: -130 gives
    // -(229 / 100 * 100) = -200.
    const int below = position >= 0 ? position / 100 * 100 : -((-position + 99) / 100 * 100);
    // The rest lies between 0 and 99 for negative positions as well: -130 has a rest of 70 and
    // snaps to -100.
    const int rest = position - below;
    if (rest < 50) return below;
    if (rest > 50) return below + 100;
    // The tie rule also holds below zero: -250 has -300 below it, an odd hundred, and so goes up
    // to -200.
    return (below / 100) % 2 == 0 ? below : below + 100;
}

QString DigitsOnly(const QString& text, bool allowMinus) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The minus is accepted as long as nothing has been kept, not just at index 0: "a-5-3"
        // becomes "-53" with allowMinus and "53" without. Comparing with '0' and '9' keeps out the
        // digits of other scripts, which QChar::isDigit would accept.
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (allowMinus && c == QLatin1Char('-') && out.isEmpty()))
            out += c;
    }
    return out;
}

// ---- Suppressed dialogs ---------------------------------------------------------------------------

QString DSADialogsKey() { return KLR_DSADialogsRegistryKey(); }

QString DSACaption(const QString& text) {
    QString out = text;
    const int n = int(out.size());
    // For example, "drop table x" becomes "Drop Table x": the "t" follows a blank, while the "x"
    // does too but is the last character. The exception for index 1 matters only when the text
    // starts with a blank.
    for (int i = 0; i < n; ++i) {
        if (i == 0) out[i] = out.at(i).toUpper();
        else if (i != 1 && i != n - 1 && out.at(i - 1) == QLatin1Char(' ')) out[i] = out.at(i).toUpper();
    }
    return out;
}

std::vector<TDSANode> LoadDSANodes(const std::shared_ptr<KRegistryStore>& store, QStringList& errors) {
    static const char* const groupNames[] = {"Misc", "Enterprise Manager", "Database Navigator", "Editors"};
    // The positions in this vector are the group numbers used in the prefix table, so the names,
    // the table and the size must change together.
    std::vector<TDSANode> groups(4);
    for (int i = 0; i < 4; ++i) groups[i].Caption = QLatin1String(groupNames[i]);
    struct TPrefix {
        const char* Text;
        int Group;
    };
    // The trailing blank belongs to each prefix: "emergency stop" does not match "em " and stays
    // in group 0.
    static const TPrefix prefixes[] = {{"editor ", 3}, {"em ", 1}, {"navigator ", 2}};
    KRegistry reg(store);
    // A key that cannot be opened is no error here; the caller gets the four groups without
    // children.
    if (!reg.OpenKeyReadOnly(DSADialogsKey())) return groups;
    const QStringList names = reg.GetKeyNames();
    reg.CloseKey();
    for (const QString& name : names) {
        KRegistry sub(store);
        if (!sub.OpenKeyReadOnly(DSADialogsKey() + QLatin1Char('\\') + name)) {
            errors << QStringLiteral("unable to open key ") + DSADialogsKey() + QLatin1Char('\\') + name;
            continue;
        }
        int dontShow = 0;
        try {
            dontShow = sub.ReadInteger(QStringLiteral("DontShow"));
        } catch (const Exception&) {
            // Unlike a subkey that cannot be opened, this one is left out without a message.
            continue;
        }
        int group = 0;
        QString rest = name;
        for (const TPrefix& p : prefixes) {
            const QString prefix = QLatin1String(p.Text);
            if (name.startsWith(prefix, Qt::CaseInsensitive)) {
                group = p.Group;
                // For example, "Editor close file" goes to group 3 with the rest "close file",
                // which is then shown as "Close File".
                rest = name.mid(prefix.size());
                break;
            }
        }
        TDSANode node;
        node.Caption = DSACaption(rest);
        // The full name is kept with its prefix because SaveDSANode builds the registry path from
        // it, and the caption cannot be turned back into it.
        node.SubKey = name;
        node.IsDialog = true;
        // Any value other than 0 counts as hidden; a later save stores it as 1.
        node.Shown = dontShow == 0;
        groups[group].Children.push_back(node);
    }
    return groups;
}

namespace {
// Visits the children before the node itself. One KRegistry object serves the whole walk, so a key
// that was opened is closed again before the next node is handled.
void SaveDSANode(const TDSANode& node, KRegistry& reg, QStringList& errors) {
    for (const TDSANode& child : node.Children) SaveDSANode(child, reg, errors);
    if (!node.IsDialog) return;
    const QString key = DSADialogsKey() + QLatin1Char('\\') + node.SubKey;
    // The false keeps a subkey that has disappeared since loading from being created again; it is
    // reported instead.
    if (!reg.OpenKey(key, false)) {
        errors << QStringLiteral("Unable to open key ") + key;
        return;
    }
    try {
        reg.WriteInteger(QStringLiteral("DontShow"), node.Shown ? 0 : 1);
    } catch (const Exception& e) {
        errors << e.Message();
    }
    reg.CloseKey();
}
}  // namespace

void SaveDSANodes(const std::vector<TDSANode>& groups, const std::shared_ptr<KRegistryStore>& store,
                  QStringList& errors) {
    KRegistry reg(store);
    for (const TDSANode& group : groups) SaveDSANode(group, reg, errors);
    try {
        // One flush follows all the writes, and its failure joins the messages collected from the
        // single dialogs.
        reg.Flush();
    } catch (const Exception& e) {
        errors << e.Message();
    }
}

// ---- Colour schemes -------------------------------------------------------------------------------

QString ShippedDataFolder() {
    if (!s_shippedData.isEmpty()) return WithSlash(s_shippedData);
    // applicationDirPath() needs an application object; without one the current directory takes
    // its place.
    const QString bin = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // With the program in "/opt/k/bin" this gives "/opt/k/share/keldara/". cleanPath leaves no
    // slash at the end, so one is added for callers that append file names directly.
    return QDir::cleanPath(QDir(bin).absoluteFilePath(QStringLiteral("../share/keldara"))) + QLatin1Char('/');
}

void SetShippedDataFolderForTests(const QString& folder) { s_shippedData = folder; }

QString UserSchemeFolder() { return WithSlash(KPaths::DataDir()); }

QStringList ColorSchemeNames() {
    QStringList names;
    // The shipped folder comes first, so its spelling is the one listed when the user's folder
    // holds the same name in different case.
    for (const QString& folder : {ShippedDataFolder(), UserSchemeFolder()}) {
        for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.sch")}, QDir::Files)) {
            // Only the last suffix is removed: "dark.v2.sch" is listed as "dark.v2".
            const QString name = info.completeBaseName();
            if (!names.contains(name, Qt::CaseInsensitive)) names << name;
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool IsValidSchemeName(const QString& name) {
    const QString t = name.trimmed();
    // The test for ".." applies anywhere in the name, so "a..b" is refused as well.
    if (t.isEmpty() || t == QLatin1String(".") || t.contains(QLatin1String(".."))) return false;
    return !t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('\\')) && !t.contains(QChar(0));
}

void SaveColorScheme(const QString& name, const TSyntaxScheme& scheme, const TSchemeColors& colors) {
    if (!IsValidSchemeName(name))
        throw Exception(QStringLiteral("\"%1\" cannot be the name of a colour scheme.").arg(name));
    // Trimmed just as in the check, so " Dark " is saved as "Dark.sch".
    const QString base = UserSchemeFolder() + name.trimmed();
    WriteWhole(base + QStringLiteral(".sch"), scheme.ToBytes());
    // The section and key names must stay the ones LoadColorScheme compares with.
    const QString ini = QStringLiteral("[EDITORCOLORS]\r\nEditorSelColor=%1\r\nEditorSelBColor=%2\r\nEditorBColor=%3\r\n")
                            .arg(KLR_ColorToString(colors.SelColor), KLR_ColorToString(colors.SelBColor),
                                 KLR_ColorToString(colors.BColor));
    WriteWhole(base + QStringLiteral(".sc+"), ini.toUtf8());
}

void LoadColorScheme(const QString& name, TSyntaxScheme& scheme, TSchemeColors& colors) {
    QString base = UserSchemeFolder() + name;
    // The ".sch" file alone decides the folder, and the ".sc+" file is then taken from the same
    // one, so a user's styles are not combined with shipped colours.
    if (!QFileInfo::exists(base + QStringLiteral(".sch"))) base = ShippedDataFolder() + name;
    QFile file(base + QStringLiteral(".sch"));
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("The colour scheme cannot be read"));
    // Results are gathered in locals and assigned at the end, so an exception leaves the caller's
    // scheme and colours unchanged.
    TSyntaxScheme read = TSyntaxScheme::FromBytes(file.readAll());  // raises for bytes that are no scheme
    TSchemeColors c;
    QFile ini(base + QStringLiteral(".sc+"));
    if (ini.open(QIODevice::ReadOnly)) {
        bool inSection = false;
        for (const QString& raw : QString::fromUtf8(ini.readAll()).split(QLatin1Char('\n'))) {
            // Splitting at the line feed leaves a carriage return on lines that end in both;
            // trimming removes it.
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inSection = line.compare(QLatin1String("[EDITORCOLORS]"), Qt::CaseInsensitive) == 0;
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!inSection || eq < 0) continue;
            const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
            if (key.compare(QLatin1String("EditorSelColor"), Qt::CaseInsensitive) == 0)
                c.SelColor = KLR_StringToColor(value, c.SelColor);
            else if (key.compare(QLatin1String("EditorSelBColor"), Qt::CaseInsensitive) == 0)
                c.SelBColor = KLR_StringToColor(value, c.SelBColor);
            else if (key.compare(QLatin1String("EditorBColor"), Qt::CaseInsensitive) == 0)
                c.BColor = KLR_StringToColor(value, c.BColor);
        }
    }
    scheme = read;
    colors = c;
}

// ---- Object templates -----------------------------------------------------------------------------

TtvXMLNode* TObjectTemplateFile::Element() const {
    return File ? File->NodeByTagname(QStringLiteral("OBJECT_TEMPLATE")) : nullptr;
}

// Without the element the caption is empty; with it the blank is present even if both attributes
// are empty.
QString TObjectTemplateFile::Caption() const {
    TtvXMLNode* e = Element();
    if (!e) return QString();
    return TtvXMLAttribute::GetAsString(e->AttributeByName(QStringLiteral("SCHEMA"))) + QLatin1Char(' ') +
           TtvXMLAttribute::GetAsString(e->AttributeByName(QStringLiteral("DESCRIPTION")));
}

QString TObjectTemplateFile::Source() const {
    TtvXMLNode* e = Element();
    return e ? TtvXMLAttribute::GetAsString(e->AttributeByName(QStringLiteral("SOURCE_TEMPLATE"))) : QString();
}

// Changes the tree in memory only; the file follows in SaveObjectTemplates. Without the element
// the text is dropped.
void TObjectTemplateFile::SetSource(const QString& text) {
    TtvXMLNode* e = Element();
    if (!e) return;
    if (TtvXMLAttribute* a = e->AttributeByName(QStringLiteral("SOURCE_TEMPLATE"))) a->SetValue(text);
    else e->AddAttribute(QStringLiteral("SOURCE_TEMPLATE"), text);
}

QString ShippedTemplates() {
    if (!s_shippedData.isEmpty()) return WithSlash(s_shippedData) + QStringLiteral("Template/");
    return ShippedTemplateFolder();
}

bool LoadObjectTemplates(const QString& folder, std::vector<TObjectTemplateFile>& files) {
    files.clear();
    const QString own = QDir::cleanPath(folder), shipped = QDir::cleanPath(ShippedTemplates());
    QStringList seen;
    auto readFolder = [&](const QString& dir, bool isShipped) {
        const QFileInfoList list = QDir(dir).entryInfoList({QStringLiteral("*.otp")}, QDir::Files, QDir::Name);
        for (const QFileInfo& info : list) {
            // The caller's folder is read first, so its copy hides a shipped file of the same
            // name, whatever the case of the letters.
            if (seen.contains(info.fileName(), Qt::CaseInsensitive)) continue;
            TObjectTemplateFile f;
            f.Path = info.absoluteFilePath();
            f.Shipped = isShipped;
            f.File = std::make_unique<TtvXMLFile>();
            try {
                f.File->LoadFromFile(f.Path);
            } catch (const EtvXMLError&) {
                return false;
            }
            // A file that parses but has no OBJECT_TEMPLATE element ends the loading just like
            // malformed XML.
            if (!f.Element()) return false;
            seen << info.fileName();
            files.push_back(std::move(f));
        }
        return true;
    };
    // A folder that does not exist is accepted and simply adds no files, but a path that names
    // something other than a folder is refused.
    if (!own.isEmpty() && !QFileInfo(own).isDir() && QFileInfo::exists(own)) return false;
    if (!readFolder(own, false)) return false;
    // When both paths are the same the folder is read once, and its files count as the caller's
    // own.
    if (shipped.compare(own, Qt::CaseSensitive) != 0 && !readFolder(shipped, true)) return false;
    return true;
}

void SaveObjectTemplates(const QString& folder, std::vector<TObjectTemplateFile>& files) {
    for (TObjectTemplateFile& f : files) {
        if (!f.File) continue;
        QString path = f.Path;
        if (f.Shipped) {
            // Both sides of the comparison go through SaveToBytes, so the edited tree is compared
            // with a freshly read one and not with the raw bytes on disk.
            const QByteArray now = f.File->SaveToBytes();
            TtvXMLFile original;
            try {
                original.LoadFromFile(f.Path);
            } catch (const EtvXMLError&) {
            }
            // An untouched shipped template stays where it is
            if (original.SaveToBytes() == now) continue;
            QDir().mkpath(folder);
            path = WithSlash(folder) + QFileInfo(f.Path).fileName();
        }
        try {
            f.File->SaveToFile(path);
        } catch (const EtvXMLError& e) {
            throw Exception(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
        }
        // From here on the entry belongs to the folder, so the next save writes straight to this
        // path without comparing.
        f.Path = path;
        f.Shipped = false;
    }
}

// ---- Code templates -------------------------------------------------------------------------------

bool HasOwnCodeTemplates(const QString& folder) {
    return QFileInfo(WithSlash(folder) + QStringLiteral("code.ctp")).isFile();
}

bool LoadCodeTemplates(const QString& folder, QList<TCodeTemplate>& templates) {
    QFile file(WithSlash(folder) + QStringLiteral("code.ctp"));
    // Only a missing file leads to the shipped one. A file that exists but cannot be opened gives
    // false, and the caller's list stays as it was.
    if (!file.exists()) file.setFileName(ShippedTemplates() + QStringLiteral("code.ctp"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    templates = ParseCodeTemplates(QString::fromUtf8(file.readAll()));
    return true;
}

void SaveCodeTemplates(const QString& folder, const QList<TCodeTemplate>& templates) {
    WriteWhole(WithSlash(folder) + QStringLiteral("code.ctp"), WriteCodeTemplates(templates).toUtf8());
}
