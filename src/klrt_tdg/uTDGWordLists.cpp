#include "uTDGWordLists.h"

#include <zip.h>

#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "uKLR_StringList.h"

namespace {

const TWordListInfo kLists[WORD_LIST_KIND_COUNT] = {
    {xdCities, "Data/Cities.kvq", "Cities.txt", "CitiesPassword", "Qv7rTm2Lx9Wp4K"},
    {xdCountries, "Data/Countries.kvq", "Countries.txt", "CountriesPassword", "Hn3Zq8Jd"},
    {xdFirstNames, "Data/Firstnames.kvq", "Firstnames.txt", "FirstnamesPassword", "Ty6Wb1Rk5"},
    {xdLastNames, "Data/Lastnames.kvq", "Lastnames.txt", "LastnamesPassword", "Mz4Pc7Vs2G"},
    {xdStreets, "Data/Streets.kvq", "Streets.txt", "StreetsPassword", "Fj8Xu3Ne6Dq1"},
};

struct TZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString ZipErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

}  // namespace

const TWordListInfo& WordListInfo(TExternalDataKind kind) {
    for (const TWordListInfo& i : kLists)
        if (i.Kind == kind) return i;
    throw EWordListError(QStringLiteral("Unknown word list kind %1").arg(int(kind)));
}

QByteArray KReadZipMember(const QString& archive, const QString& member, const QString& password) {
    if (!QFileInfo(archive).isFile())
        throw EWordListError(QStringLiteral("The word list archive \"%1\" does not exist").arg(QDir::toNativeSeparators(archive)));
    int code = 0;
    std::unique_ptr<zip_t, TZipCloser> z(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    if (!z)
        throw EWordListError(QStringLiteral("Cannot open the word list archive \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(archive), ZipErrorText(code)));
    const QByteArray name = member.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z.get(), name.constData(), 0, &st) != 0)
        throw EWordListError(QStringLiteral("The archive \"%1\" has no member \"%2\"").arg(QDir::toNativeSeparators(archive), member));
    const QByteArray pw = password.toUtf8();
    std::unique_ptr<zip_file_t, TZipFileCloser> f(
        st.encryption_method == ZIP_EM_NONE ? zip_fopen(z.get(), name.constData(), 0)
                                            : zip_fopen_encrypted(z.get(), name.constData(), 0, pw.constData()));
    if (!f)
        throw EWordListError(QStringLiteral("Cannot read \"%2\" of the archive \"%1\": %3")
                                 .arg(QDir::toNativeSeparators(archive), member, QString::fromUtf8(zip_strerror(z.get()))));
    QByteArray data;
    char buf[16384];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
        if (n < 0)
            throw EWordListError(QStringLiteral("Cannot read \"%2\" of the archive \"%1\": %3")
                                     .arg(QDir::toNativeSeparators(archive), member, QString::fromUtf8(zip_file_strerror(f.get()))));
        if (n == 0) break;
        data.append(buf, int(n));
    }
    return data;
}

TWordListArchives::TWordListArchives(const QString& folder) : m_folder(folder.isEmpty() ? DefaultFolder() : folder) {
    for (const TWordListInfo& i : kLists) m_passwords[i.Kind] = QString::fromLatin1(i.DefaultPassword);
}

QString TWordListArchives::DefaultFolder() {
    const QString bin = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(QDir(bin).absoluteFilePath(QStringLiteral("../share/keldara")));
}

QString TWordListArchives::ArchivePath(TExternalDataKind kind) const {
    return QDir(m_folder).filePath(QString::fromLatin1(WordListInfo(kind).Archive));
}

void TWordListArchives::Load(TExternalDataKind kind, KStringList& list) const {
    const TWordListInfo& info = WordListInfo(kind);
    const QByteArray data = KReadZipMember(ArchivePath(kind), QString::fromLatin1(info.Member), Password(kind));
    list.Clear();
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) list.Add(line);
    }
}
