#include "uRegisteredDatabaseFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "tvXMLParser.h"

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
    std::vector<TRegisteredDatabaseEntry> entries;
    m_readLegacy = !QFileInfo::exists(m_file.CurrentPath()) && QFileInfo::exists(m_file.LegacyPath());
    TtvXMLFile document;
    m_file.Load(document);
    if (m_file.Unreadable()) return entries;
    TtvXMLNode* root = nullptr;
    for (int i = 0; i < document.GetNodeCount() && !root; ++i)
        if (document.GetNode(i)->TagName().compare(m_rootTag, Qt::CaseInsensitive) == 0) root = document.GetNode(i);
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
    m_file.Save(document);
    // The legacy file has served: a failure to delete it is of no consequence
    QFile::remove(m_file.LegacyPath());
}
