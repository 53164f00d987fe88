// What the printing tests share: a home and a temporary folder of their own (so the "klr"
// temporary files of a print can be counted), the test module's pipelines, a schema over stubs
// made current, the fixture templates in the user's report folder and a scripted prompter whose
// handler answers the options dialog, the print dialog and the preview.
#pragma once

#include <functional>

#include <QtCore/QRegularExpression>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStackedWidget>

#include "KlrTestSupport.h"
#include "ReportTestData.h"
#include "WidgetFixture.h"
#include "fPrintOptions.h"
#include "fPrintOptionsFrame.h"
#include "uReport.h"

// Gives a printing test its own report folder, TMPDIR and current schema, and answers by script
// the dialogs that printing opens. A test sets Uncheck, OptionsResult, PrintResult or PdfFile,
// starts a print, then reads the counters and texts that Answer recorded. SetUp installs the
// process-wide state, and TearDown takes it back while the members behind it still live.
class PrintingTest : public WidgetTest {
protected:
    PrintingTest() : home(true) {}
    void SetUp() override {
        WidgetTest::SetUp();
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.Path().toUtf8());
        rpttest::InstallFixtures();
        KLR_SetCurrentSchema(&schema);
        prompter.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
    }
    void TearDown() override {
        // The global pointer is cleared while schema still exists; the member itself is destroyed
        // only after TearDown.
        KLR_SetCurrentSchema(nullptr);
        qputenv("TMPDIR", oldTmp);
        WidgetTest::TearDown();
    }

    // qobject_cast gives null for a null dialog or one of another class, so a request without a
    // known dialog ends in the last branch and gets its own default result.
    KPromptAnswer Answer(const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (auto* options = qobject_cast<TfrmPrintOptions*>(r.dialog)) {
            ++OptionsShown;
            ShownPage = options->Frame->pcOptions->currentWidget()->objectName();
            for (const QString& key : Uncheck)
                if (QCheckBox* box = options->Frame->BoxFor(key)) box->setChecked(false);
            a.result = OptionsResult;
        } else if (auto* print = qobject_cast<QPrintDialog*>(r.dialog)) {
            ++PrintDialogs;
            DialogMaxPage = print->maxPage();
            // With an output file set, QPrinter writes to that file instead of a printer, which
            // lets PdfPages count the result.
            print->printer()->setOutputFileName(PdfFile);
            a.result = PrintResult;
        } else if (qobject_cast<QPrintPreviewDialog*>(r.dialog)) {
            ++Previews;
            PreviewTitle = r.dialog->windowTitle();
        } else {
            ++Others;
            a.result = r.defaultResult;
        }
        return a;
    }

    QStringList KlrFiles() const { return QDir(tmp.Path()).entryList({QStringLiteral("klr*")}, QDir::Files); }

    static int PdfPages(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        // The line feed is part of the search, so the page tree's "/Type /Pages" is not counted.
        // The -1 above means the file could not be opened, which a test can tell from 0 pages
        // found.
        return int(f.readAll().count(QByteArrayLiteral("/Type /Page\n")));
    }

    static QStringList Texts(const std::vector<TReportPage>& pages) {
        QStringList out;
        for (const TReportPage& p : pages)
            for (const TReportPageItem& i : p.Items)
                if (i.Kind == TReportItemKind::Text || i.Kind == TReportItemKind::PageVar) out << i.Text;
        return out;
    }

    rpttest::RptObject* Make(const QString& name, TKLR_ObjectType type, const QString& ddl = QString(),
                             const QString& description = QString()) {
        objects.push_back(std::make_unique<rpttest::RptObject>(name, type));
        rpttest::RptObject* o = objects.back().get();
        // A null ddl asks for a made-up statement: T1 gives "CREATE TABLE T1;", and "VIEW" appears
        // for otView alone. An empty but non-null string is kept, for an object without DDL.
        o->DDL = ddl.isNull() ? QStringLiteral("CREATE %1 %2;").arg(type == otView ? "VIEW" : "TABLE", name) : ddl;
        o->Description = description;
        o->Columns = {{QStringLiteral("ID"), QStringLiteral("INTEGER")}, {QStringLiteral("NOTE"), QStringLiteral("VARCHAR(20)")}};
        return o;
    }
    std::unique_ptr<TKLR_InterfaceList> ListOf(TKLR_ObjectType type, const std::vector<rpttest::RptObject*>& items) {
        auto list = std::make_unique<TKLR_InterfaceList>(type);
        for (auto* o : items) list->Add(o);
        return list;
    }

    klrtest::TempDir home;
    klrtest::TempDir tmp;
    QByteArray oldTmp;
    rpttest::RptSchema schema;
    rpttest::RptModule module;
    std::vector<std::unique_ptr<rpttest::RptObject>> objects;

    QStringList Uncheck;
    int OptionsResult = mrOk;
    int PrintResult = mrOk;
    // Initialised through tmp, so tmp has to stay declared above it.
    QString PdfFile = tmp.File(QStringLiteral("out.pdf"));
    int OptionsShown = 0, PrintDialogs = 0, Previews = 0, Others = 0, DialogMaxPage = 0;
    QString PreviewTitle;
    QString ShownPage;
};
