#include "uRegisteredDatabaseStore.h"

#include <QtCore/QDir>

#include "KPaths.h"
#include "uKLR_Exceptions.h"

TRegisteredDatabaseStore::TRegisteredDatabaseStore(const QString& folder, const TRegisteredDatabaseFiles& files)
    : m_file(folder.isEmpty() ? DefaultFolder() : folder, files.CurrentFile, files.LegacyFile), m_secrets(files.SecretPrefix) {}

QString TRegisteredDatabaseStore::DefaultFolder() { return QDir(KPaths::DataDir()).filePath(QStringLiteral("EM")); }

const QString& TRegisteredDatabaseStore::PasswordField() {
    static const QString kPassword = QStringLiteral("PASSWORD");
    return kPassword;
}

TRegisteredDatabaseSecrets::TReadPassword TRegisteredDatabaseStore::ReadPassword(const TRegisteredDatabaseEntry& entry,
                                                                                 const QStringList& keyParts,
                                                                                 const QString& entryName) {
    return m_secrets.Read(entry.Value(PasswordField()), keyParts.isEmpty() ? QString() : SecretKey(keyParts), entryName);
}

void TRegisteredDatabaseStore::Save(const std::vector<TRegisteredDatabaseEntry>& entries,
                                    const std::vector<TRegisteredDatabaseSecrets::TWrittenEntry>& secrets) {
    if (Unreadable())
        throw EProjectFileError(QStringLiteral("The registered databases are not saved, since their file could not be read. ") +
                                ReadError());
    m_file.Save(entries, {PasswordField()});
    // The copy of the previous file keeps an older scrambled password only while the store has
    // not taken it
    if (m_secrets.Save(secrets)) m_file.EmptyInBackup({PasswordField()});
}
