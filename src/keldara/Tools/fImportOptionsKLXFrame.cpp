#include "fImportOptionsKLXFrame.h"

#include <zip.h>

#include <QtCore/QFile>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "tvXMLParser.h"
#include "uKLR_Exceptions.h"

QByteArray KLR_ReadZipEntry(const QString& archive, const QString& entry) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw Exception(QObject::tr("Cannot open the archive \"%1\": %2").arg(archive, why));
    }
    struct TClose {
        zip_t* z;
        ~TClose() { zip_discard(z); }
    } close{zip};
    zip_stat_t stat;
    zip_stat_init(&stat);
    const QByteArray name = entry.toUtf8();
    if (zip_stat(zip, name.constData(), 0, &stat) != 0)
        throw Exception(QObject::tr("The archive \"%1\" holds no \"%2\".").arg(archive, entry));
    zip_file_t* file = zip_fopen(zip, name.constData(), 0);
    if (!file) throw Exception(QObject::tr("Cannot read \"%2\" of the archive \"%1\".").arg(archive, entry));
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, int(n));
    zip_fclose(file);
    if (n < 0) throw Exception(QObject::tr("Cannot read \"%2\" of the archive \"%1\".").arg(archive, entry));
    return bytes;
}

namespace {

TtvXMLNode* Child(TtvXMLNode* node, const QString& tag) {
    for (int i = 0; node && i < node->GetNodeCount(); ++i)
        if (node->GetNode(i)->TagName().compare(tag, Qt::CaseInsensitive) == 0) return node->GetNode(i);
    return nullptr;
}

}  // namespace

TfrmImportOptionsKLXFrame::TfrmImportOptionsKLXFrame(QWidget* owner) : TfrmIBSExportImportOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmImportOptionsKLX"));
    clbTables = new QListWidget(this);
    clbTables->setObjectName(QStringLiteral("clbTables"));
    clbTables->setSortingEnabled(true);
    auto* all = new QPushButton(tr("Select All Fields"), this);
    auto* none = new QPushButton(tr("Select No Fields"), this);
    auto check = [this](bool on) {
        for (int i = 0; i < clbTables->count(); ++i) clbTables->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(all, &QPushButton::clicked, this, [check] { check(true); });
    connect(none, &QPushButton::clicked, this, [check] { check(false); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(tr("Select tables to import from file"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(clbTables, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    row->addLayout(buttons);
    l->addLayout(row, 1);
}

void TfrmImportOptionsKLXFrame::LoadFile() {
    const QString archive = Options.Values(QStringLiteral("FILENAME"));
    const QByteArray meta = KLR_ReadZipEntry(archive, QStringLiteral("meta.xml"));
    TtvXMLFile xml;
    try {
        xml.LoadFromBytes(meta);
    } catch (const std::exception& e) {
        throw Exception(tr("The catalogue \"meta.xml\" of \"%1\" is malformed: %2").arg(archive, QString::fromUtf8(e.what())));
    }
    TtvXMLNode* tables = Child(Child(&xml, QStringLiteral("EXPORT_METADATA")), QStringLiteral("TABLES"));
    if (!tables) throw Exception(tr("The catalogue \"meta.xml\" of \"%1\" lists no tables.").arg(archive));
    TableFiles.Clear();
    clbTables->clear();
    for (int i = 0; i < tables->GetNodeCount(); ++i) {
        TtvXMLNode* t = tables->GetNode(i);
        TtvXMLAttribute* name = t->AttributeByName(QStringLiteral("NAME"));
        TtvXMLAttribute* file = t->AttributeByName(QStringLiteral("FILE"));
        if (!name || !file) throw Exception(tr("The catalogue \"meta.xml\" of \"%1\" has a table without name or file.").arg(archive));
        TableFiles.SetValue(name->Value(), file->Value());
        auto* item = new QListWidgetItem(name->Value(), clbTables);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

KStringList& TfrmImportOptionsKLXFrame::GetOptions() {
    for (int i = Options.Count() - 1; i >= 0; --i)
        if (Options.Names(i).startsWith(QLatin1String("IMPORT_FILE"))) Options.Delete(i);
    int count = 0;
    for (int i = 0; i < clbTables->count(); ++i)
        if (clbTables->item(i)->checkState() == Qt::Checked)
            Options.SetValue(QStringLiteral("IMPORT_FILE%1").arg(count++), TableFiles.Values(clbTables->item(i)->text()));
    Options.SetValue(QStringLiteral("FILES_TO_IMPORT_COUNT"), QString::number(count));
    return Options;
}
