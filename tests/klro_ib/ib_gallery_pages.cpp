// The object pages as an editor window would show them, each in a plain window of its own:
// the domain, external function, role, user, exception and generator pages.
#include "ib_gallery_pages.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "IBObjectPagesSupport.h"
#include "fIBEditorDBUserFrame.h"
#include "fIBEditorDomainFrame.h"
#include "fIBEditorExceptionFrame.h"
#include "fIBEditorRoleFrame.h"
#include "fIBEditorUDFFrame.h"
#include "uIBSException.h"
#include "uIBSGenerator.h"
#include "uIBSUDF.h"

using namespace ibpages;

namespace {

// A window holding the page, as the editor's tab sheet would
struct PageWindow {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    explicit PageWindow(const QString& title, int w, int h) {
        window.setWindowTitle(title);
        window.resize(w, h);
    }
    template <class T>
    std::unique_ptr<T> Page(IKLR_Schema* schema, int id, IKLR_BaseInterface* object) {
        auto page = MakePage<T>(&window, schema, id);
        layout->addWidget(page.get());
        page->AttachObject(object);
        page->ObjectToGUI();
        page->EnableGUI();
        return page;
    }
};

}  // namespace

bool IBGalleryPageScenes(const QString& dir, const QString& scene, const std::function<bool(QWidget*, const QString&)>& snap) {
    bool ok = true;
    auto wanted = [&](const char* name) { return scene.isEmpty() || scene == QLatin1String(name); };
    if (wanted("domain_page")) {
        CatalogueDatabase cat;
        auto d = MakeDomain(cat.db.get(), QStringLiteral("D_NAME"), dtVarChar, true, QStringLiteral("40"));
        d->SetCharacterSet(QStringLiteral("ISO8859_1"));
        d->SetCollation(QStringLiteral("DE_DE"));
        d->SetNotNULL(true);
        d->SetDefault(QStringLiteral("'unknown'"));
        d->SetCheckConstraint(QStringLiteral("VALUE <> ''"));
        PageWindow w(QStringLiteral("Domain D_NAME"), 560, 380);
        auto page = w.Page<TfrmIBEditorDomainFrame>(cat.db.get(), GUIEditorPage::Domain, d.get());
        ok &= snap(&w.window, dir + QStringLiteral("/domain_page.png"));
    }
    if (wanted("udf_page")) {
        auto s = ibtypes::Schema();
        auto udf = std::make_unique<TIBSUDF>();
        udf->SetSchema(s.get());
        udf->Loading();
        udf->SetName(QStringLiteral("SUBSTRLEN"));
        udf->SetModuleName(QStringLiteral("ib_udf"));
        udf->SetEntryPoint(QStringLiteral("IB_UDF_substrlen"));
        auto* ret = new TIBSUDFArgument(udf.get(), 1);
        ret->Position = 0;
        ret->SetArgumentType(dtCString);
        ret->SetArgumentLength(255);
        udf->AddArgument(ret);
        const TKLR_Datatype types[] = {dtCString, dtInt16, dtInt16};
        for (int i = 0; i < 3; ++i) {
            auto* a = new TIBSUDFArgument(udf.get(), 1);
            a->Position = i + 1;
            a->SetArgumentType(types[i]);
            if (i == 0) a->SetArgumentLength(255);
            udf->AddArgument(a);
        }
        udf->Loaded();
        PageWindow w(QStringLiteral("External function SUBSTRLEN"), 420, 460);
        auto page = w.Page<TfrmIBEditorUDFFrame>(s.get(), GUIEditorPage::ExternalFunction, udf.get());
        ok &= snap(&w.window, dir + QStringLiteral("/udf_page.png"));
    }
    if (wanted("role_page")) {
        CatalogueDatabase cat;
        auto role = cat.Role(QStringLiteral("SALES"), {QStringLiteral("BOB"), QStringLiteral("OUTSIDER")});
        PageWindow w(QStringLiteral("Role SALES"), 520, 340);
        auto page = w.Page<TfrmIBEditorRoleFrame>(cat.db.get(), GUIEditorPage::Role, role.get());
        page->lbUsers->item(0)->setSelected(true);
        ok &= snap(&w.window, dir + QStringLiteral("/role_page.png"));
    }
    if (wanted("user_page")) {
        auto s = ibtypes::Schema();
        auto user = std::make_unique<TIBSDBUser>();
        user->SetSchema(s.get());
        user->Loading();
        user->SetName(QStringLiteral("ANN"));
        user->SetFirstName(QStringLiteral("Ann"));
        user->SetLastName(QStringLiteral("Müller"));
        user->Loaded();
        PageWindow w(QStringLiteral("User ANN"), 420, 300);
        s->Version = v4;  // the role list without a catalogue
        auto page = w.Page<TfrmIBEditorDBUserFrame>(s.get(), GUIEditorPage::User, user.get());
        ok &= snap(&w.window, dir + QStringLiteral("/user_page.png"));
    }
    if (wanted("exception_page") || wanted("generator_page")) {
        auto s = ibtypes::Schema();
        auto e = ibtest::Loaded<TIBSException>(s.get(), QStringLiteral("E_STOCK"));
        e->Loading();
        e->SetMessage(QStringLiteral("Not enough items in stock: the order can't be placed"));
        e->Loaded();
        if (wanted("exception_page")) {
            PageWindow w(QStringLiteral("Exception E_STOCK"), 420, 200);
            auto page = w.Page<TfrmIBEditorExceptionFrame>(s.get(), GUIEditorPage::Exception, e.get());
            ok &= snap(&w.window, dir + QStringLiteral("/exception_page.png"));
        }
        if (wanted("generator_page")) {
            auto g = std::make_unique<TIBSGenerator>();
            g->SetSchema(s.get());
            g->New();
            g->SetName(QStringLiteral("G_ORDER"));
            g->SetCurrentValue(5000000000LL);
            PageWindow w(QStringLiteral("Generator G_ORDER"), 360, 140);
            auto page = w.Page<TfrmIBEditorGeneratorFrame>(s.get(), GUIEditorPage::Sequence, g.get());
            ok &= snap(&w.window, dir + QStringLiteral("/generator_page.png"));
        }
    }
    return ok;
}
