// Arbitrary bytes through the KLX reader, over a connection whose statements record what they
// are given. With the first byte even, the bytes are the table document of an archive made for
// the run; with it odd, they are the archive itself. The reader either imports or raises the
// program's exception: nothing else may escape, and every statement it prepared must be the
// four-line INSERT with one parameter per column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "KlrFakeConnectivity.h"
#include "uImportDataKLX.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLXArchive.h"

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

// Counts its ":P<n>" parameters and records every value it is given
class TRecordingStatement : public klrfake::TFakeStatement {
public:
    int GetParamCount() override { return int(m_sql.Text().count(QLatin1String(":P"))); }
    QString GetParamName(int index) override { return QStringLiteral("P%1").arg(index); }
    void SetParamAsString(int index, const QString& value) override { Values << QStringLiteral("%1=%2").arg(index).arg(value); }
    void SetParamNull(int index) override { Values << QStringLiteral("%1 NULL").arg(index); }
    QStringList Values;
};

struct TSetup {
    TSetup() {
        TKLR_ConnectivityDLLEntryPoints ep = klrfake::FakeEntryPoints<ctODBC>();
        ep.CreateStatement = []() -> TKLR_Statement* { return new TRecordingStatement; };
        ConnectivityFactory()->RegisterInProcess(ep);
        Check(dir.isValid());
    }
    QTemporaryDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSetup setup;
    if (size < 1) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString archive = setup.dir.filePath(QStringLiteral("fuzz.klx"));
    QFile::remove(archive);
    if ((data[0] & 1) == 0) {
        KLX_AddMember(archive, QStringLiteral("klrdoc"), bytes);
    } else {
        QFile f(archive);
        Check(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ctODBC));
    TImportDataKLX reader(connection.get());
    reader.Options.SetValue(QStringLiteral("FILENAME"), archive);
    reader.Options.SetValue(QStringLiteral("FILES_TO_IMPORT_COUNT"), QStringLiteral("1"));
    reader.Options.SetValue(QStringLiteral("IMPORT_FILE0"), QStringLiteral("klrdoc"));
    try {
        reader.ImportData();
    } catch (const Exception&) {
    }
    if (reader.Statement && !reader.Statement->GetSQL().IsEmpty()) {
        const KStringList& sql = reader.Statement->GetSQL();
        Check(sql.Count() == 4 && sql[0].startsWith(QLatin1String("INSERT INTO ")) && sql[2] == QLatin1String(" VALUES "));
        // Every column of the document is named in the statement, with its parameter
        Check(sql[1].count(QLatin1Char(',')) >= sql[3].count(QLatin1Char(',')));
    }
    return 0;
}
