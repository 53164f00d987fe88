/*
 * Loads and saves the projects' XML file and keeps the projects' passwords in a secret store. Load
 * prefers the current file over the legacy one and remembers a parse error, which Save quotes when
 * it refuses to write. Save copies the existing current file to the backup before replacing it,
 * and EmptyInBackup can blank chosen attributes in that copy. TProjectSecrets remembers a missing
 * keyring, entries it failed to read and passwords it failed to store; KLR_PasswordsNotStoredText
 * words the last for the user.
 */
#include "uProjectFile.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include "KSecretStore.h"
#include "tvXMLParser.h"

TProjectFile::TProjectFile(const QString& folder, const QString& currentName, const QString& legacyName)
    : m_folder(folder), m_currentName(currentName), m_legacyName(legacyName) {}

QString TProjectFile::CurrentPath() const { return QDir(m_folder).filePath(m_currentName); }
QString TProjectFile::LegacyPath() const { return QDir(m_folder).filePath(m_legacyName); }

// Only the last suffix is replaced: "a.b.xml" gives "a.b.bak".
QString TProjectFile::BackupPath() const {
    return QDir(m_folder).filePath(QFileInfo(m_currentName).completeBaseName() + QStringLiteral(".bak"));
}

namespace {
// A reader's message quotes the line it stopped at; a password value in it (an older file's
// scrambled one) is masked before the message is logged or shown
QString WithoutPasswordValues(QString message) {
    // The closing quote is optional, so a value cut off in the quoted line is masked too; an
    // unquoted value runs to the next blank or ">". For example password='abc becomes
    // password="********", since the name and "=" are put back by \1.
    static const QRegularExpression value(QStringLiteral(R"((password\s*=\s*)(?:"[^"]*"?|'[^']*'?|[^\s>]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    return message.replace(value, QStringLiteral("\\1\"********\""));
}

// Walks the node and everything below it, matching names in any case. The flag is only ever
// raised, so the caller starts it at false; values already empty do not raise it, which spares a
// needless rewrite.
void EmptyAttributes(TtvXMLNode* node, const QStringList& names, bool& changed) {
    for (int i = 0; i < node->GetAttributeCount(); ++i) {
        TtvXMLAttribute* a = node->GetAttribute(i);
        if (!a->Value().isEmpty() && names.contains(a->Name(), Qt::CaseInsensitive)) {
            a->SetValue(QString());
            changed = true;
        }
    }
    for (int i = 0; i < node->GetNodeCount(); ++i) EmptyAttributes(node->GetNode(i), names, changed);
}

}  // namespace

void TProjectFile::Load(TtvXMLFile& document) {
    m_error.clear();
    m_loadedPath.clear();
    QString path;
    // The legacy file is read only while no current file exists. Save writes to the current path,
    // so after the first save the legacy file is no longer consulted.
    if (QFileInfo::exists(CurrentPath()))
        path = CurrentPath();
    else if (QFileInfo::exists(LegacyPath()))
        path = LegacyPath();
    if (path.isEmpty()) {
        // Neither file: a first start. The folder and an empty current file are made.
        if (!QDir().mkpath(m_folder)) {
            qWarning().noquote() << "Cannot create the folder" << m_folder;
            return;
        }
        QFile empty(CurrentPath());
        // NewOnly makes the open fail when the file has appeared since the check, instead of
        // truncating it.
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            qWarning().noquote() << "Cannot create" << CurrentPath() << ":" << empty.errorString();
        return;
    }
    m_loadedPath = path;
    try {
        document.LoadFromFile(path);
    } catch (const EtvXMLError& e) {
        // Drops whatever was read before the error, so the caller gets an empty document and not
        // half of one.
        document.Clear();
        m_error = QStringLiteral("The file \"%1\" cannot be read and is left unchanged: %2").arg(path, WithoutPasswordValues(e.Message()));
        qWarning().noquote() << m_error;
    }
}


// True means that nothing is left to blank, which includes no names, no backup file and no filled
// attribute; false means the backup could not be parsed or rewritten and may still hold the
// values.
bool TProjectFile::EmptyInBackup(const QStringList& names) {
    const QString path = BackupPath();
    if (names.isEmpty() || !QFileInfo::exists(path)) return true;
    TtvXMLFile document;
    try {
        document.LoadFromFile(path);
    } catch (const EtvXMLError&) {
        return false;
    }
    bool changed = false;
    EmptyAttributes(&document, names, changed);
    if (!changed) return true;
    // An older form has several top-level elements and no declaration: written back in the
    // current form it would no longer read as a project file
    if (document.Version() != xmlv1) return false;
    QSaveFile out(path);
    const QByteArray bytes = document.SaveToBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qWarning().noquote() << "Cannot write" << path << ":" << out.errorString();
        return false;
    }
    return true;
}

void TProjectFile::Save(const TtvXMLFile& document) {
    // Comes before any writing: the document is empty after a failed load, and saving it would
    // replace the user's file with nothing.
    if (Unreadable())
        throw EProjectFileError(QStringLiteral("The projects are not saved, since the file could not be read. ") + m_error);
    if (!QDir().mkpath(m_folder))
        throw EProjectFileError(QStringLiteral("Cannot create the folder \"%1\".").arg(m_folder));
    const QString current = CurrentPath();
    if (QFileInfo::exists(current)) {
        QFile in(current);
        if (!in.open(QIODevice::ReadOnly))
            throw EProjectFileError(QStringLiteral("Cannot read \"%1\": %2").arg(current, in.errorString()));
        const QByteArray previous = in.readAll();
        // Closed before the new file is committed over it, since Windows can refuse to replace a
        // file that is still open.
        in.close();
        // The backup must be committed before the current file is touched; a failure here raises
        // and leaves the current file as it was.
        QSaveFile bak(BackupPath());
        if (!bak.open(QIODevice::WriteOnly) || bak.write(previous) != previous.size() || !bak.commit())
            throw EProjectFileError(QStringLiteral("Cannot write \"%1\": %2").arg(BackupPath(), bak.errorString()));
    }
    QSaveFile out(current);
    const QByteArray bytes = document.SaveToBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EProjectFileError(QStringLiteral("Cannot write \"%1\": %2").arg(current, out.errorString()));
}

QString TProjectSecrets::Read(const QString& key) {
    // Once the store has answered that there is no keyring, this object does not ask it again.
    if (m_noKeyring) return QString();
    const auto store = SecretStore();
    if (!store) return QString();
    const TSecretAnswer answer = store->Read(key);
    if (answer.Result == TSecretResult::NoKeyring) m_noKeyring = true;
    if (answer.Result == TSecretResult::Failed) {
        // Remembered so that Store does not take the empty text returned here for a password the
        // user cleared and delete the entry.
        m_unread.insert(key);
        qWarning().noquote() << "The password of a project could not be read:" << answer.Message;
    }
    return answer.Ok() ? answer.Secret : QString();
}

bool TProjectSecrets::Store(const QString& key, const QString& password) {
    if (password.isEmpty()) {
        // What the store could not give is not known to be empty: it stays as it is
        if (m_unread.contains(key)) return true;
        // An empty password is kept by having no entry, so storing it means removing the old one,
        // and it counts as stored.
        Remove(key);
        return true;
    }
    const auto store = m_noKeyring ? nullptr : SecretStore();
    if (!store) {
        NotStored(key, nullptr);
        return false;
    }
    const TSecretAnswer answer = store->Write(key, password);
    if (answer.Result == TSecretResult::NoKeyring) m_noKeyring = true;
    if (answer.Result == TSecretResult::Failed)
        qWarning().noquote() << "The password of a project could not be stored:" << answer.Message;
    // After a successful write the entry is known again, so a later empty password removes it;
    // after a failed one the key stays marked as unread.
    if (answer.Ok()) m_unread.remove(key);
    else NotStored(key, &answer);
    return answer.Ok();
}

void TProjectSecrets::Remove(const QString& key) {
    // An explicit removal also ends the protection of an unread entry, even when no keyring can be
    // asked.
    m_unread.remove(key);
    if (m_noKeyring) return;
    const auto store = SecretStore();
    if (!store) return;
    if (store->Remove(key).Result == TSecretResult::NoKeyring) m_noKeyring = true;
}

void TProjectSecrets::NotStored(const QString& key, const TSecretAnswer* answer) {
    if (!m_notStored.Keys.contains(key)) m_notStored.Keys << key;
    // A missing store and every answer but Failed count as no keyring. For failures the first
    // message is kept, so one reason stands for all keys.
    if (!answer || answer->Result != TSecretResult::Failed) m_notStored.NoKeyring = true;
    else if (m_notStored.Reason.isEmpty()) m_notStored.Reason = answer->Message;
}

// Narrows the record to one key. The cause is held for all keys together, so the part takes over
// NoKeyring and Reason as they are, even if another key set them.
TSecretsNotStored TSecretsNotStored::For(const QString& key) const {
    TSecretsNotStored part;
    if (!Keys.contains(key)) return part;
    part.Keys << key;
    part.NoKeyring = NoKeyring;
    part.Reason = Reason;
    return part;
}

QString KLR_PasswordsNotStoredText(const QString& saved, const TSecretsNotStored& notStored) {
    if (!notStored.Any()) return QString();
    const bool one = notStored.Keys.size() == 1;
    // A missing keyring outranks a recorded reason. With one key and the reason "locked" the text
    // says "its password was not stored: the keyring refused (locked)".
    const QString why = notStored.NoKeyring || notStored.Reason.isEmpty()
                            ? QStringLiteral("no keyring answered")
                            : QStringLiteral("the keyring refused (%1)").arg(notStored.Reason);
    // The texts go in through a single arg call, so a "%2" inside the name or the reason is not
    // taken for a placeholder.
    return QStringLiteral("%1 was saved, but %2 not stored: %3. %4 to be entered again when the project is opened next time.")
        .arg(saved, one ? QStringLiteral("its password was") : QStringLiteral("its passwords were"), why,
             one ? QStringLiteral("The password has") : QStringLiteral("The passwords have"));
}
