// The gallery's compare result scenes: the main window with a navigator on a Firebird fixture
// database and the compare result window over its compare with a second fixture database whose
// DEPT table lacks one column and has another of its own. First that table's "Columns" tab,
// then its "DDL" tab with the differences marked. Needs the Firebird test server; without it
// the scene says so and fails.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <cstdio>
#include <memory>

#include "GalleryModuleScope.h"
#include "KlrFirebirdFixture.h"
#include "KlrGuiTestSupport.h"
#include "KlrIBSessionSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "fSchemaCompareResult.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uSchemaCompare.h"
#include "uSchemaCompareFactory.h"

namespace {

// Lets the event loop run for at least ms milliseconds, so the window has repainted and handled
// queued events before its picture is taken.
void Pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// Builds two databases that differ in DEPT, compares their schemas in code and hands the finished
// result to the window, so no compare dialog is involved. The navigator supplies the source
// session and a separate session the destination. Cleanup of the modules and the main window lies
// outside the try block and runs after a failure too.
bool CompareResultScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save,
                        const std::function<TfrmMain*(const QRect&)>& shownMain) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED compare: the Firebird test server is not up\n");
        return false;
    }
    bool ok = false;
    {
        // Declared first in the block, so it is destroyed last, after the modules are unloaded and
        // the main window is deleted.
        TGalleryModuleScope modules;
        TfrmMain* main = shownMain(QRect(20, 20, 1280, 860));
        try {
            klrtest::TFirebirdFixtureDatabase source(QStringLiteral("gallery_cmp_src"));
            klrtest::TFirebirdFixtureDatabase destination(QStringLiteral("gallery_cmp_dst"));
            {
                std::unique_ptr<TKLR_Connection> c = source.Connect();
                // EMAIL goes only into the source and FAX, two lines on, only into the
                // destination. DEPT therefore differs in both directions: each side has one column
                // the other lacks.
                klrtest::RunScript(c.get(), QStringLiteral("alter table DEPT add EMAIL varchar(60);"));
                // The assignment opens the destination's connection and then destroys the
                // source's, so one variable serves both in turn.
                c = destination.Connect();
                klrtest::RunScript(c.get(), QStringLiteral("alter table DEPT add FAX varchar(20);"));
            }
            klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
            entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
            auto* navigator = TfrmDatabaseNavigator::Create(main, &entry, source.Connect().release());
            main->AddMDIChild(navigator);
            Pause(300);
            // Session and schema are plain pointers obtained through the navigator, which has to
            // stay alive while they are used.
            IKLR_DatabaseSession* sourceSession = navigator->GetDatabaseSession();
            IKLR_Schema* sourceSchema = sourceSession->GetDefaultSchema();
            IPtr<klrfbtest::TIBSchemaSession> destSession;
            // Open fills destSession and returns its schema. The counted reference keeps the
            // session alive while the compare uses the plain schema pointer.
            IKLR_Schema* destSchema = klrfbtest::TIBSchemaSession::Open(destSession, destination.Connect().release());
            const TCompareOptions options{coReverseLookup, coIgnoreCase, coIgnoreOwner, coTableIncludeTriggers,
                                          coTableIncludeIndices, coTableIncludeConstraints};
            TCompareStateList results;
            {
                std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(sourceSchema, destSchema);
                // Holds the source's objects of seven kinds, collected kind by kind. An object
                // found only in the destination is not in this list.
                TKLR_InterfaceList list(otUnknown);
                for (TKLR_ObjectType kind : {otTable, otView, otDomain, otStoredProcedure, otSequence, otException, otTrigger}) {
                    IInterfaceList all = sourceSession->GetAllObjects(kind);
                    for (int i = 0; i < all->Count(); ++i) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
                }
                comparer->Compare(sourceSchema, destSchema, &list, options, nullptr, {otTable, otView}, results);
            }
            // Called after the block above has ended, when the comparer for this pair of schemas
            // is already destroyed.
            SchemaCompareFactory().RemovePackage(sourceSchema, destSchema);
            TfrmSchemaCompareResult* w =
                TfrmSchemaCompareResult::Open(navigator, sourceSession, destSession.get(), options, results, true);
            // Gives up the scene's own reference now that the window has been opened with the
            // session; destSchema is not used after this.
            destSession = nullptr;
            // Hidden rather than deleted, since the result window still works with the navigator's
            // session.
            KLR_ContainerOf(navigator)->hide();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
            QTreeWidgetItem* customer = nullptr;
            // The object name is in the tree's second column. The loop covers top-level rows only.
            for (int i = 0; i < w->tvCompareResults->topLevelItemCount(); ++i)
                if (w->tvCompareResults->topLevelItem(i)->text(1) == QLatin1String("DEPT")) customer = w->tvCompareResults->topLevelItem(i);
            // The steps below need a real row, so a result without DEPT ends the scene here
            // instead of giving a picture of the wrong table.
            if (!customer) throw Exception(QStringLiteral("DEPT is not in the compare result"));
            // first some other row, then the table, as a user moves down the list
            w->tvCompareResults->setCurrentItem(w->tvCompareResults->topLevelItem(0));
            w->tvCompareResults->setCurrentItem(customer);
            w->pcTableResult->setCurrentWidget(w->tsColumns);
            Pause(300);
            ok = save(main, dir + QStringLiteral("/compare_result_columns.png"));
            // DEPT stays the current row, so both pictures show the same table on different tabs.
            w->pcTableResult->setCurrentWidget(w->tsTableDDL);
            Pause(300);
            ok &= save(main, dir + QStringLiteral("/compare_result_ddl.png"));
            // The result window goes before the navigators, whose session it was opened with. The
            // job queue is then emptied before the modules are unloaded.
            delete w;
            for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
            while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } catch (const std::exception& e) {
            std::printf("FAILED compare: %s\n", e.what());
            ok = false;
        }
        MM_UnloadModules();
        delete main;
    }
    return ok;
}
