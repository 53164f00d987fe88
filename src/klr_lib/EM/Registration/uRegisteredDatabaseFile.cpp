#include "uRegisteredDatabaseFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "KPrompter.h"
#include "tvXMLParser.h"

namespace {

// The first root element of that tag, nil when there is none
TtvXMLNode* RootOf(TtvXMLFile& document, const QString& tag) {
    for (int i = 0; i < document.GetNodeCount(); ++i)
        if (document.GetNode(i)->TagName().compare(tag, Qt::CaseInsensitive) == 0) return document.GetNode(i);
    return nullptr;
}

}  // namespace

QString TRegisteredDatabaseEntry::Value(const QString& name) const {
    for (const auto& a : Attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) return a.second;
    return QString();
}

bool TRegisteredDatabaseEntry::Has(const QString& name) const {
    for (const auto& a : Attributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

TRegisteredDatabaseFile::TRegisteredDatabaseFile(const QString& folder, const QString& currentName,
                                                 const QString& legacyName, const QString& rootTag,
                                                 const QString& entryTag)
    : m_file(folder, currentName, legacyName), m_rootTag(rootTag), m_entryTag(entryTag) {}

bool TRegisteredDatabaseFile::CurrentExists() const { return QFileInfo::exists(m_file.CurrentPath()); }

std::vector<TRegisteredDatabaseEntry> TRegisteredDatabaseFile::Load() {
    m_damagedPath.clear();
    std::vector<TRegisteredDatabaseEntry> entries = LoadFile();
    if (m_file.Unreadable() && !m_readLegacy) OfferBackup(entries);
    return entries;
}

void TRegisteredDatabaseFile::OfferBackup(std::vector<TRegisteredDatabaseEntry>& entries) {
    const QString backup = m_file.BackupPath();
    if (!QFileInfo::exists(backup)) return;
    TtvXMLFile document;
    try {
        document.LoadFromFile(backup);
    } catch (const EtvXMLError&) {
        return;
    }
    TtvXMLNode* root = RootOf(document, m_rootTag);
    if (!root) return;
    const QString current = m_file.CurrentPath();
    const QString question =
        m_file.Error() + QStringLiteral("\n\nThe copy from the last save, \"%1\", can be read. Use it?\n\nYes reads the copy; the damaged "
                                        "file is kept aside as \"%2.damaged-<time>\" when the registered databases are next saved, "
                                        "and nothing is written before. No leaves both files as they are and saves nothing.")
                             .arg(backup, current);
    if (Prompter().MessageDlg(question, mtConfirmation, mbYesNo) != mrYes) return;
    entries = EntriesOf(root);
    m_file.SetUnreadable(QString());
    m_damagedPath = current;
}

std::vector<TRegisteredDatabaseEntry> TRegisteredDatabaseFile::LoadFile() {
    std::vector<TRegisteredDatabaseEntry> entries;
    m_readLegacy = !QFileInfo::exists(m_file.CurrentPath()) && QFileInfo::exists(m_file.LegacyPath());
    TtvXMLFile document;
    m_file.Load(document);
    if (m_file.Unreadable()) return entries;
    TtvXMLNode* root = RootOf(document, m_rootTag);
    if (!root) {
        // An empty file (a first start) has no text; anything else, a declaration alone too
        // (what is left of a file cut after its first line), is not ours to replace
        bool text = false;
        for (const QString& line : document.Lines()) text = text || !line.trimmed().isEmpty();
        if (text) {
            const QString path = m_readLegacy ? m_file.LegacyPath() : m_file.CurrentPath();
            m_file.SetUnreadable(QStringLiteral("The file \"%1\" has no %2 element and is left unchanged.")
                                     .arg(path, m_rootTag));
        }
        return entries;
    }
    return EntriesOf(root);
}

std::vector<TRegisteredDatabaseEntry> TRegisteredDatabaseFile::EntriesOf(TtvXMLNode* root) {
    std::vector<TRegisteredDatabaseEntry> entries;
    for (int i = 0; i < root->GetNodeCount(); ++i) {
        TtvXMLNode* node = root->GetNode(i);
        TRegisteredDatabaseEntry entry;
        for (int a = 0; a < node->GetAttributeCount(); ++a) {
            const TtvXMLAttribute* attribute = node->GetAttribute(a);
            entry.Attributes.emplace_back(attribute->Name(), attribute->Value());
        }
        for (int c = 0; c < node->GetNodeCount(); ++c) {
            TtvXMLNode* child = node->GetNode(c);
            if (child->TagName().compare(QStringLiteral("REGOPTIONS"), Qt::CaseInsensitive) != 0) continue;
            entry.HasOptions = true;
            for (int a = 0; a < child->GetAttributeCount(); ++a) {
                const TtvXMLAttribute* attribute = child->GetAttribute(a);
                // Added as they stand: an option with an empty value is kept too
                entry.Options.Add(attribute->Name() + QLatin1Char('=') + attribute->Value());
            }
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void TRegisteredDatabaseFile::Save(const std::vector<TRegisteredDatabaseEntry>& entries, const QStringList& hexNames) {
    TtvXMLFile document;
    TtvXMLNode* root = document.AddNode(m_rootTag);
    for (const TRegisteredDatabaseEntry& entry : entries) {
        TtvXMLNode* node = root->AddNode(m_entryTag);
        node->SetLevel(1);
        for (const auto& a : entry.Attributes) {
            const bool hex = hexNames.contains(a.first, Qt::CaseInsensitive);
            TtvXMLAttribute* attribute = node->AddAttribute(a.first, QString(), hex);
            if (hex)
                attribute->SetAsBytes(a.second.toLatin1());
            else
                attribute->SetValue(a.second);
        }
        TtvXMLNode* options = node->AddNode(QStringLiteral("REGOPTIONS"));
        options->SetLevel(2);
        for (int i = 0; i < entry.Options.Count(); ++i) {
            const QString name = entry.Options.Names(i);
            if (name.isEmpty()) continue;
            options->AddAttribute(name, entry.Options.ValueFromIndex(i));
        }
    }
    if (!m_damagedPath.isEmpty() && QFileInfo::exists(m_damagedPath)) {
        // The damaged file read from its copy goes aside first, so the copy is not replaced by it
        const QString aside = m_damagedPath + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (!QFile::rename(m_damagedPath, aside))
            throw EProjectFileError(QStringLiteral("The damaged file \"%1\" cannot be kept aside as \"%2\"; nothing is saved.")
                                        .arg(m_damagedPath, aside));
    }
    m_damagedPath.clear();
    m_file.Save(document);
    // The legacy file has served: a failure to delete it is of no consequence
    QFile::remove(m_file.LegacyPath());
}
