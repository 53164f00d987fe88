// A Firebird administration window on the main road: the real main window with the modules of
// the bin folder and the sample registered under the Firebird server "Local (embedded)" as
// scripts/run registers it. The sample's "Administration & Maintenance" popup opens the
// statistics window inside the main window; its toolbar runs the statistics service of the
// in-process engine, the grids fill, and "Save Statistics to File" writes the text.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "fFBDatabaseStatistics.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The module's windows are made by the plug-in's own copy of its classes: known here by their
// class names, never by this program's copies of their type information
template <class T>
T* As(QObject* o) {
    return o && o->inherits(T::staticMetaObject.className()) ? static_cast<T*>(o) : nullptr;
}

}  // namespace

TEST_F(MainRoadTest, TheSamplesStatisticsOpenInTheMainWindowFillTheGridsAndAreSaved) {
    road.SetSampleModule(QStringLiteral("--firebird"));
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    ASSERT_NE(road.Start(), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex database = road.Node(em, TMainRoad::SamplePath());
    ASSERT_TRUE(database.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, database);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Database Statistics...")))
        << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
    TfrmFBDatabaseStatistics* w = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* m : road.MdiWindows())
            if (auto* s = As<TfrmFBDatabaseStatistics>(m)) w = s;
        return w != nullptr;
    })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Database Statistics - \"Keldara Sample\" (")))
        << qPrintable(w->windowTitle());

    road.ClickWidget(w->tbMain->widgetForAction(w->actGetStatistics));
    ASSERT_TRUE(road.WaitFor([&] { return w->grdTables->rowCount() > 0 && !w->Working(); }, 60000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));
    int customers = -1;
    for (int i = 0; i < w->grdTables->rowCount(); ++i)
        if (w->grdTables->item(i, 0) && w->grdTables->item(i, 0)->text() == QLatin1String("CUSTOMER")) customers = i;
    ASSERT_GE(customers, 0) << qPrintable(w->memText->toPlainText().left(2000));
    for (int c = 0; c < w->grdTables->columnCount(); ++c)
        EXPECT_FALSE(w->grdTables->item(customers, c)->text().trimmed().isEmpty()) << "table column " << c;
    w->pcStatistics->setCurrentIndex(1);
    road.Picture(QStringLiteral("firebird-statistics"));

    // Saved where the user says
    const QString file = QDir(road.Home()).filePath(QStringLiteral("statistics ü.txt"));
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::SaveFile) return false;
        a.result = mrOk;
        a.value = file;
        return true;
    });
    road.ClickWidget(w->tbMain->widgetForAction(w->actSaveFile));
    ASSERT_TRUE(road.WaitFor([&] { return QFile::exists(file); }));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).trimmed(), w->memText->toPlainText().trimmed());
}
