// What the migration report tests share: the widget surroundings with the shipped English texts,
// source objects of the fake module with the message lists a run would give them, and a
// scripted prompter that answers the preview, the print dialog (printing to a PDF file of the
// test's own) and the message window.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QFile>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include "FakeModule.h"
#include "KlrTestSupport.h"
#include "WidgetFixture.h"
#include "fMessage.h"
#include "uSchemaMigration.h"
#include "uSchemaMigrationReportModel.h"

namespace rpttest {

using namespace fake;

// The shipped language file
inline QString ShippedLanguage() {
    QFile f(qEnvironmentVariable("KLR_SHARE_DIR") + QStringLiteral("/eng.lng"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The tree as lines: two blanks per depth, the shown text, then "[level]" for levels above 0
inline QStringList TreeLines(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex(), int depth = 0) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        QString line = QString(depth * 2, QLatin1Char(' ')) + i.data().toString();
        const int level = i.data(TSchemaMigrationReportModel::LevelRole).toInt();
        if (level > 0) line += QStringLiteral(" [%1]").arg(level);
        out << line;
        out << TreeLines(m, i, depth + 1);
    }
    return out;
}

class ReportTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Language(ShippedLanguage());
        prompter.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
    }
    void TearDown() override {
        DropObjects();
        WidgetTest::TearDown();
    }

    KPromptAnswer Answer(const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = mrOk;
        if (auto* print = qobject_cast<QPrintDialog*>(r.dialog)) {
            ++PrintDialogs;
            print->printer()->setOutputFileName(PdfFile);
        } else if (qobject_cast<QPrintPreviewDialog*>(r.dialog)) {
            ++Previews;
        } else if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
            Errors << m->RowsText();
        } else {
            a.result = r.defaultResult;
        }
        return a;
    }

    // A source object at the end of the list
    template <class T>
    T* Add(const QString& name) {
        auto* o = new T;
        o->SetName(name);
        objects.push_back(o);
        list->Add(o);
        messages.resize(size_t(list->Count()));
        return o;
    }
    // A message line of the object at `index`
    void Msg(int index, TMessageLevel level, const QString& text) {
        auto& m = messages.at(size_t(index));
        if (!m) m = std::make_unique<TMigrationMessages>();
        m->Add(level, text);
    }
    // Frees the caller's side: the list, its objects and the message lists
    void DropObjects() {
        list.reset();
        for (TObject* o : objects) FreeObject(o);
        objects.clear();
        messages.clear();
    }

    std::unique_ptr<TKLR_InterfaceList> list = std::make_unique<TKLR_InterfaceList>(otUnknown);
    std::vector<TObject*> objects;
    TMigrationMessageList messages;

    klrtest::TempDir tmp;
    QString PdfFile = tmp.File(QStringLiteral("report.pdf"));
    int PrintDialogs = 0, Previews = 0;
    QStringList Errors;
};

}  // namespace rpttest
