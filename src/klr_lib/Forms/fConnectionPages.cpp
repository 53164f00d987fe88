/*
 * Shows a combo box of server types over a stack of pages, and turns the fields of a page into a
 * connection and then a session. GetPageIndex ties a type to its page in each of the three
 * layouts. The list fillers store plain pointers to registrations and databases as item data,
 * which the change handlers and CreatePageConnection cast back. The owner hears of the user's
 * changes through OnSideChange and OnConnectClick. FillConnectionTypes has to run before a type
 * can be selected, and CreatePageConnection comes before CreatePageSession.
 */
#include "fConnectionPages.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uImageConst.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uModuleManager.h"
#include "uServerList.h"
#include "uServerProjectManager.h"

namespace {

// A combo box that tells when its list is about to drop down
class TDropDownCombo : public QComboBox {
public:
    // Runs before the popup opens, so a handler may rebuild the items and the user sees the new
    // list. It may stay empty.
    std::function<void()> OnDropDown;
    void showPopup() override {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};

// SelectText compares whole texts, so a stored character set is found again only in exactly this
// spelling. BuildIBPage adapts the list for Firebird.
const char* const kIBCharsets[] = {"ASCII", "BIG_5", "CYRL", "DOS437", "DOS850", "DOS852", "DOS857", "DOS860", "DOS861",
                                   "DOS863", "DOS865", "EUCJ_0208", "GB_2312", "ISO8859_1", "ISO8859_2", "ISO8859_15",
                                   "KOI8-R", "KSC_5601", "NEXT", "NONE", "OCTETS", "SJIS_0208", "UNICODE_FSS", "WIN1250",
                                   "WIN1251", "WIN1252", "WIN1253", "WIN1254"};

// The position in this array is the page number p used for Server, and kServerPageNames runs
// parallel to it. ConnectButton and CreatePageConnection repeat the same order by hand, and
// BuildServerPage treats 2 as Oracle, so a change of order has to be made in all of these places.
constexpr TKLR_ConnectionType kServerPageTypes[4] = {ctMSSQL, ctMySQL, ctOracle, ctNexusDB};
const char* const kServerPageNames[4] = {"MSSQL", "MySQL", "Oracle", "Nexus"};
// Item role telling a registered database (1) from a server registration (0)
constexpr int kIsDatabaseRole = Qt::UserRole + 1;

// Gives an empty icon when there is no image list or the index lies outside it, so callers need no
// check of their own.
QIcon StdIcon(int index) {
    TImageList* std = KLR_StdImgList();
    return std && index >= 0 && index < std->Count() ? std->Icon(index) : QIcon();
}

// A text that is not in the list ends with no selection: findText gives -1, and that is passed on
// as it is.
void SelectText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

// A protocol position from its stored text: TCP/IP (2) when missing or not a number
int ProtocolOf(const QString& text) {
    // The range 0 to 3 is that of the entries of cbProtocol: "0" gives (local) and "3" Novell SPX,
    // while "7" is a number but out of range and ends at 2 as well.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? n : 2;
}

QFormLayout* PageForm(QWidget* w) {
    auto* f = new QFormLayout(w);
    f->setContentsMargins(0, 0, 0, 0);
    f->setVerticalSpacing(2);
    return f;
}

}  // namespace

TPageConnection::TPageConnection() = default;
// A declared destructor keeps the compiler from adding moves by itself. They are spelled out
// because CreatePageConnection hands its result back by value.
TPageConnection::TPageConnection(TPageConnection&&) noexcept = default;
TPageConnection& TPageConnection::operator=(TPageConnection&&) noexcept = default;
TPageConnection::~TPageConnection() {
    // The connection may refer to the registered database: it goes first
    Connection.reset();
    // The registration created this database, so it is released after it.
    TempDatabase.reset();
    Registration.reset();
}

// In each layout the positions run from 0 without a gap, which the constructor relies on when it
// adds the pages. The same type may sit elsewhere in another layout: ODBC is 6 for the data pump,
// 3 for the wizard's source and -1 for its target. A result of -1 means the layout has no such
// page, and it must not be used as an index.
int TfrmConnectionPages::GetPageIndex(TConnectionPagesLayout layout, TKLR_ConnectionType type) {
    switch (layout) {
    case TConnectionPagesLayout::DataPump:
        switch (type) {
        case ctInterBase: return 0;
        case ctFirebird: return 1;
        case ctMSSQL: return 2;
        case ctMySQL: return 3;
        case ctOracle: return 4;
        case ctNexusDB: return 5;
        case ctODBC: return 6;
        case ctADO: return 7;
        default: return -1;
        }
    case TConnectionPagesLayout::WizardSource:
        switch (type) {
        case ctInterBase: return 0;
        case ctFirebird: return 1;
        case ctMSSQL: return 2;
        case ctODBC: return 3;
        case ctADO: return 4;
        case ctMySQL: return 5;
        case ctOracle: return 6;
        case ctNexusDB: return 7;
        default: return -1;
        }
    case TConnectionPagesLayout::WizardTarget:
        switch (type) {
        case ctInterBase: return 0;
        case ctFirebird: return 1;
        case ctMSSQL: return 2;
        case ctMySQL: return 3;
        case ctOracle: return 4;
        case ctNexusDB: return 5;
        default: return -1;
        }
    }
    return -1;
}

QString TfrmConnectionPages::Name(const char* sourceName) const {
    QString n = QLatin1String(sourceName);
    if (m_options.Source) return n;
    // Destination twins: "Src" and "Source" become "Dest"
    n.replace(QStringLiteral("Source"), QStringLiteral("Dest"));
    // Examples for a destination: "pcSourceConnection" becomes "pcDestConnection" and
    // "btnSrcConnectIB" becomes "btnDestConnectIB".
    n.replace(QStringLiteral("Src"), QStringLiteral("Dest"));
    return n;
}

TfrmConnectionPages::TfrmConnectionPages(const TOptions& options, QWidget* parent) : QWidget(parent), m_options(options) {
    // A target layout is a destination whatever the caller passed. This has to come before the
    // first call of Name, which picks the object names by Source.
    if (m_options.Layout == TConnectionPagesLayout::WizardTarget) m_options.Source = false;
    setObjectName(Name("frmSourceConnectionPages"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cbConnectionType = new QComboBox(this);
    cbConnectionType->setObjectName(Name("cbSourceConnectionType"));
    cbConnectionType->setIconSize(QSize(16, 16));
    l->addWidget(cbConnectionType);
    pcConnection = new QStackedWidget(this);
    pcConnection->setObjectName(Name("pcSourceConnection"));
    l->addWidget(pcConnection);

    // Pages are built in any order and put into the slot that GetPageIndex gives. A target layout
    // leaves slots 6 and 7 null; its index for ODBC and ADO would be -1, which is why those two
    // are guarded by the layout.
    QWidget* pages[8] = {};
    pages[GetPageIndex(ctInterBase)] = BuildIBPage(0);
    pages[GetPageIndex(ctFirebird)] = BuildIBPage(1);
    for (int p = 0; p < 4; ++p) pages[GetPageIndex(kServerPageTypes[p])] = BuildServerPage(p);
    if (m_options.Layout != TConnectionPagesLayout::WizardTarget) {
        pages[GetPageIndex(ctODBC)] = BuildODBCPage();
        pages[GetPageIndex(ctADO)] = BuildADOPage();
    }
    // Adding the pages in slot order makes the index in the stack equal to GetPageIndex, as
    // ShowSelectedPage expects. The loop ends at the first null slot, so a gap would cut off the
    // pages behind it.
    for (int i = 0; i < 8 && pages[i]; ++i) {
        pages[i]->setObjectName(Name("tsSrcPage") + QString::number(i));
        pcConnection->addWidget(pages[i]);
    }
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // SelectType and FillConnectionTypes do not report a side change. The owner is told before the
    // page switches.
    connect(cbConnectionType, QOverload<int>::of(&QComboBox::activated), this, [this] {
        SideChange();
        ShowSelectedPage();
    });
}

TfrmConnectionPages::~TfrmConnectionPages() = default;

// Gives null when the pages are to have no connect buttons, so each caller tests the result before
// adding a row.
QToolButton* TfrmConnectionPages::MakeConnectButton(QWidget* parent, const QString& name, TKLR_ConnectionType type) {
    if (!m_options.ConnectButtons) return nullptr;
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("Connect/Disconnect"));
    b->setToolTip(QStringLiteral("Connect/Disconnect"));
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The click toggles through the owner, which sets the state itself
    connect(b, &QToolButton::clicked, this, [this, type, b] {
        // A checkable button has already flipped itself when clicked arrives. Flipping it back
        // keeps the state last set by the owner: an unchecked button goes to checked and back to
        // unchecked, and shows as checked only if the owner sets it so, for example after a
        // connection was made.
        b->setChecked(!b->isChecked());
        if (OnConnectClick) OnConnectClick(type);
    });
    return b;
}

// The button is kept on the field as a property, so one event filter can serve the fields of all
// the pages. A null button installs nothing, and the Enter key keeps its usual meaning in that
// field.
void TfrmConnectionPages::EnterConnects(QWidget* field, QToolButton* button) {
    if (!button) return;
    field->setProperty("klrConnectButton", QVariant::fromValue<QObject*>(button));
    field->installEventFilter(this);
}

bool TfrmConnectionPages::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A watched object without the property gives null here, and the event goes on to the
            // base class. When there is a button, click() takes the same way as the mouse, and
            // true keeps the key from the field.
            if (auto* b = qobject_cast<QToolButton*>(watched->property("klrConnectButton").value<QObject*>())) {
                b->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmConnectionPages::SideChange() {
    if (OnSideChange) OnSideChange();
}

// Serves two pages with the same fields: p is 0 for InterBase and 1 for Firebird, and is also the
// index into IB. The fields are created without a parent; adding them to the form of w gives them
// one, and w gets its own when the constructor adds it to the stack.
QWidget* TfrmConnectionPages::BuildIBPage(int p) {
    const bool fb = p == 1;
    auto& page = IB[p];
    auto* w = new QWidget;
    QFormLayout* f = PageForm(w);
    auto* project = new TDropDownCombo;
    page.cbProject = project;
    page.cbProject->setObjectName(Name(fb ? "cbSourceFBProject" : "cbSourceIBProject"));
    page.cbProject->view()->setMinimumWidth(400);
    if (m_options.RefreshOnDropDown) project->OnDropDown = [this, p] { FillRegistered(p); };
    connect(page.cbProject, QOverload<int>::of(&QComboBox::activated), this, [this, p] { RegisteredChange(p); });
    f->addRow(QStringLiteral("Registered"), page.cbProject);
    page.cbServer = new QComboBox;
    page.cbServer->setEditable(true);
    page.cbServer->setObjectName(Name(fb ? "cbSrcFBServer" : "cbSrcServer"));
    f->addRow(QStringLiteral("Server"), page.cbServer);
    page.cbProtocol = new QComboBox;
    page.cbProtocol->setObjectName(Name(fb ? "cbSrcFBProtocol" : "cbSrcProtocol"));
    page.cbProtocol->addItems({QStringLiteral("(local)"), QStringLiteral("NetBEUI"), QStringLiteral("TCP/IP"), QStringLiteral("Novell SPX")});
    page.cbProtocol->setCurrentIndex(2);
    f->addRow(QStringLiteral("Protocol"), page.cbProtocol);
    page.edDB = new QLineEdit;
    page.edDB->setObjectName(Name(fb ? "edSrcFBDatabase" : "edSrcDB"));
    f->addRow(QStringLiteral("Database"), page.edDB);
    page.edUsername = new QLineEdit;
    page.edUsername->setObjectName(Name(fb ? "edSrcFBUsername" : "edSrcUsername"));
    f->addRow(QStringLiteral("Username"), page.edUsername);
    page.edPassword = new QLineEdit;
    page.edPassword->setObjectName(Name(fb ? "edSrcFBPassword" : "edSrcPassword"));
    page.edPassword->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Password"), page.edPassword);
    page.edRole = new QLineEdit;
    page.edRole->setObjectName(Name(fb ? "edSrcFBRole" : "edSrcRole"));
    f->addRow(QStringLiteral("Role"), page.edRole);
    page.cbDialect = new QComboBox;
    page.cbDialect->setObjectName(Name(fb ? "cbSrcFBDialect" : "cbSrcSQLDialect"));
    page.cbDialect->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    page.cbDialect->setCurrentIndex(2);
    f->addRow(QStringLiteral("SQL Dialect"), page.cbDialect);
    page.cbCharset = new QComboBox;
    page.cbCharset->setObjectName(Name(fb ? "cbSrcFBCharacterset" : "cbSrcCharacterset"));
    for (const char* c : kIBCharsets) {
        const QString s = QLatin1String(c);
        // From the 28 names the Firebird page drops two and gains UTF8, which makes 27; the
        // InterBase page shows the list as it stands.
        if (fb && (s == QLatin1String("ISO8859_15") || s == QLatin1String("KOI8-R"))) continue;
        page.cbCharset->addItem(s);
        // Firebird has Unicode in UTF8 beside the older UNICODE_FSS
        if (fb && s == QLatin1String("UNICODE_FSS")) page.cbCharset->addItem(QStringLiteral("UTF8"));
    }
    // A name that is not listed can be typed on the InterBase page of a source only.
    // CreatePageConnection reads the text and not the position, so a typed name is used like a
    // listed one.
    page.cbCharset->setEditable(m_options.Source && !fb);
    page.cbCharset->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Characterset"), page.cbCharset);
    page.btnConnect = MakeConnectButton(w, Name(fb ? "btnSrcConnectFB" : "btnSrcConnectIB"), fb ? ctFirebird : ctInterBase);
    if (page.btnConnect) f->addRow(QString(), page.btnConnect);
    // The button has to exist by now, since EnterConnects ignores null. Of the fields on this
    // page, Enter connects from the database field.
    EnterConnects(page.edDB, page.btnConnect);
    return w;
}

// Serves the four types whose databases are picked from a registered server. The page has no user
// name or password field, so the connection is made from the registered database alone.
QWidget* TfrmConnectionPages::BuildServerPage(int p) {
    auto& page = Server[p];
    // FillServers filters the registrations by this type, so it is set before a list can be
    // filled.
    page.Type = kServerPageTypes[p];
    auto* w = new QWidget;
    QFormLayout* f = PageForm(w);
    const QString kind = QLatin1String(kServerPageNames[p]);
    // These names are put together here and not by Name. Page 0 of a source gets
    // "cbSourceMSSQLServer", and page 2 of a destination gets "cbDestOracleConnection", as Oracle
    // shows connections where the others show databases.
    const QString prefix = m_options.Source ? QStringLiteral("cbSource") : QStringLiteral("cbDest");
    auto* server = new TDropDownCombo;
    page.cbServer = server;
    page.cbServer->setObjectName(prefix + kind + QStringLiteral("Server"));
    page.cbServer->view()->setMinimumWidth(400);
    if (m_options.RefreshOnDropDown) server->OnDropDown = [this, p] { FillServers(p); };
    connect(page.cbServer, QOverload<int>::of(&QComboBox::activated), this, [this, p] { ServerChange(p); });
    f->addRow(QStringLiteral("Server"), page.cbServer);
    page.cbDatabase = new QComboBox;
    page.cbDatabase->setObjectName(prefix + kind + (p == 2 ? QStringLiteral("Connection") : QStringLiteral("Database")));
    page.cbDatabase->view()->setMinimumWidth(400);
    // Choosing a database only reports the change. The choice itself is read from the combo box
    // later, in CreatePageConnection.
    connect(page.cbDatabase, QOverload<int>::of(&QComboBox::activated), this, [this] { SideChange(); });
    f->addRow(p == 2 ? QStringLiteral("Connection") : QStringLiteral("Database"), page.cbDatabase);
    page.btnConnect = MakeConnectButton(w, (m_options.Source ? QStringLiteral("btnSourceConnect") : QStringLiteral("btnDestConnect")) + kind, page.Type);
    if (page.btnConnect) f->addRow(QString(), page.btnConnect);
    EnterConnects(page.cbDatabase, page.btnConnect);
    return w;
}

// The DSN box is not editable, so a data source can be used only when it is in the list that
// FillODBCDataSources made.
QWidget* TfrmConnectionPages::BuildODBCPage() {
    auto* w = new QWidget;
    QFormLayout* f = PageForm(w);
    auto* dsn = new TDropDownCombo;
    cbODBCDSN = dsn;
    cbODBCDSN->setObjectName(Name("cbSrcODBCDSN"));
    if (m_options.RefreshOnDropDown) dsn->OnDropDown = [this] { FillODBCDataSources(); };
    connect(cbODBCDSN, QOverload<int>::of(&QComboBox::activated), this, [this] { SideChange(); });
    auto* row = new QHBoxLayout;
    row->addWidget(cbODBCDSN, 1);
    btnEditDSN = new QToolButton(w);
    btnEditDSN->setObjectName(Name("btnSrcEditDSN"));
    btnEditDSN->setToolTip(QStringLiteral("Edit ODBC Datasources"));
    btnEditDSN->setIcon(StdIcon(158));
    connect(btnEditDSN, &QToolButton::clicked, this, [this] { EditDSNClick(); });
    row->addWidget(btnEditDSN);
    f->addRow(QStringLiteral("DSN"), row);
    edODBCUsername = new QLineEdit;
    edODBCUsername->setObjectName(Name("edSrcODBCUsername"));
    f->addRow(QStringLiteral("Username"), edODBCUsername);
    edODBCPassword = new QLineEdit;
    edODBCPassword->setObjectName(Name("edSrcODBCPassword"));
    edODBCPassword->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Password"), edODBCPassword);
    btnConnectODBC = MakeConnectButton(w, Name("btnSrcConnectODBC"), ctODBC);
    if (btnConnectODBC) f->addRow(QString(), btnConnectODBC);
    EnterConnects(cbODBCDSN, btnConnectODBC);
    return w;
}

QWidget* TfrmConnectionPages::BuildADOPage() {
    auto* w = new QWidget;
    QFormLayout* f = PageForm(w);
    edADOConnection = new QComboBox;
    edADOConnection->setEditable(true);
    // Without this, Enter would add the typed text to the list as it is, with a password in it.
    // New entries are to come through AddADOHistory, which strips passwords first.
    edADOConnection->setInsertPolicy(QComboBox::NoInsert);
    edADOConnection->setObjectName(Name("edSrcADOConnection"));
    edADOConnection->view()->setMinimumWidth(800);
    connect(edADOConnection, QOverload<int>::of(&QComboBox::activated), this, [this] { SideChange(); });
    auto* row = new QHBoxLayout;
    row->addWidget(edADOConnection, 1);
    btnADOConnectString = new QToolButton(w);
    btnADOConnectString->setObjectName(Name("btnSrcADOConnectString"));
    btnADOConnectString->setToolTip(QStringLiteral("Edit Connectstring"));
    btnADOConnectString->setIcon(StdIcon(147));
    connect(btnADOConnectString, &QToolButton::clicked, this, [this] { EditConnectStringClick(); });
    row->addWidget(btnADOConnectString);
    f->addRow(QStringLiteral("Connectstring"), row);
    if (m_options.ADODelimiter) {
        cbADODelimiter = new QComboBox;
        cbADODelimiter->setObjectName(Name("cbSrcADODelimiter"));
        cbADODelimiter->addItems({QStringLiteral("select col1 from tablename"), QStringLiteral("select [Col1] from [Table Name]"),
                                  QStringLiteral("select \"Col1\" from \"Table Name\"")});
        cbADODelimiter->setCurrentIndex(0);
        f->addRow(QStringLiteral("Syntax used"), cbADODelimiter);
    }
    btnConnectADO = MakeConnectButton(w, Name("btnSrcConnectADO"), ctADO);
    if (btnConnectADO) f->addRow(QString(), btnConnectADO);
    EnterConnects(edADOConnection, btnConnectADO);
    return w;
}

// Leaves out the null ones, so the list is empty when the pages have no connect buttons. The order
// is fixed and does not follow the layout.
QList<QToolButton*> TfrmConnectionPages::ConnectButtons() const {
    QList<QToolButton*> r;
    auto add = [&r](QToolButton* b) {
        if (b) r << b;
    };
    add(IB[0].btnConnect);
    add(IB[1].btnConnect);
    for (const auto& s : Server) add(s.btnConnect);
    add(btnConnectODBC);
    add(btnConnectADO);
    return r;
}

// The result can be null, either because the buttons are switched off or because the type has no
// page, so callers have to test it.
QToolButton* TfrmConnectionPages::ConnectButton(TKLR_ConnectionType type) const {
    switch (type) {
    case ctInterBase: return IB[0].btnConnect;
    case ctFirebird: return IB[1].btnConnect;
    case ctMSSQL: return Server[0].btnConnect;
    case ctMySQL: return Server[1].btnConnect;
    case ctOracle: return Server[2].btnConnect;
    case ctNexusDB: return Server[3].btnConnect;
    case ctODBC: return btnConnectODBC;
    case ctADO: return btnConnectADO;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Server types

void TfrmConnectionPages::FillConnectionTypes(TImageList* images) {
    QList<TKLR_ServerTypeItem> types;
    try {
        KLR_GetAvailableServerTypeStrings(types, true);
    } catch (const std::exception&) {
        // no object module installed: only the data-source entries
        types = {{QStringLiteral("ODBC"), ctODBC}, {QStringLiteral("ADO"), ctADO}};
    }
    // Clearing and adding change the current index on the way; listeners are not to hear of these
    // states in between.
    QSignalBlocker b(cbConnectionType);
    cbConnectionType->clear();
    for (const TKLR_ServerTypeItem& t : types) {
        if (GetPageIndex(t.ConnectionType) < 0) continue;  // never a target: ODBC and ADO
        if (!m_options.DataSourceTypes && (t.ConnectionType == ctODBC || t.ConnectionType == ctADO)) continue;
        QIcon icon;
        if (images) {
            try {
                const int image = GetServertypeImage(KLR_ConnectionTypeToSchemaType(t.ConnectionType));
                if (image >= 0 && image < images->Count()) icon = images->Icon(image);
            } catch (...) {
                // a type without an image
            }
        }
        // The type travels with the entry as its data. Entries may therefore be left out or come
        // in any order, and SelectedType still gives the right type.
        cbConnectionType->addItem(icon, t.Text, int(t.ConnectionType));
    }
    // The list can end up empty: with no object module installed, a target drops both ODBC and
    // ADO, and then nothing is selected.
    cbConnectionType->setCurrentIndex(cbConnectionType->count() ? 0 : -1);
    // With an empty list ShowSelectedPage leaves the stack alone, so the first page is put in
    // front beforehand.
    pcConnection->setCurrentIndex(0);
    ShowSelectedPage();
}

TKLR_ConnectionType TfrmConnectionPages::SelectedType() const {
    const int i = cbConnectionType->currentIndex();
    // With nothing selected this gives ctUndefined, for which GetPageIndex answers -1.
    return i < 0 ? ctUndefined : TKLR_ConnectionType(cbConnectionType->itemData(i).toInt());
}

// Answers false and changes nothing when the type is not offered, for example ODBC on a target.
// OnSideChange is not called, so a caller that needs it has to see to that itself.
bool TfrmConnectionPages::SelectType(TKLR_ConnectionType type) {
    for (int i = 0; i < cbConnectionType->count(); ++i) {
        if (cbConnectionType->itemData(i).toInt() != int(type)) continue;
        cbConnectionType->setCurrentIndex(i);
        ShowSelectedPage();
        return true;
    }
    return false;
}

void TfrmConnectionPages::ShowSelectedPage() {
    const int page = GetPageIndex(SelectedType());
    if (page >= 0) pcConnection->setCurrentIndex(page);
}

// ---------------------------------------------------------------------------------------------
// Lists

void TfrmConnectionPages::FillRegistered(int ibPage) {
    QComboBox* combo = IB[ibPage].cbProject;
    const TKLR_ConnectionType type = ibPage == 0 ? ctInterBase : ctFirebird;
    QSignalBlocker b(combo);
    combo->clear();
    TServerProjectManager* manager = ServerProjectManager();
    // Each registration of the page's type gives one row, followed by an indented row for each of
    // its databases. Without a manager the list stays empty.
    for (int i = 0; manager && i < manager->GetProjectCount(); ++i) {
        TKLR_ServerRegistration* r = manager->GetProject(i);
        if (!r || r->ServerType != type) continue;
        // Both kinds of row hold a plain pointer that the combo box does not own. As a void
        // pointer says nothing of its type, the role set next to it is what RegisteredChange goes
        // by when it casts back.
        combo->addItem(StdIcon(195), r->Alias, QVariant::fromValue<void*>(r));
        combo->setItemData(combo->count() - 1, 0, kIsDatabaseRole);
        std::vector<TKLR_AvailableDatabaseConnection*> databases;
        // A failure here costs only the database rows: the server has its own row already, and the
        // loop goes on with the next registration.
        try {
            databases = r->GetAvailableDatabases();
        } catch (const std::exception&) {
            // a registration whose module lists no databases
        }
        for (TKLR_AvailableDatabaseConnection* db : databases) {
            combo->addItem(StdIcon(m_options.DatabaseImage), QStringLiteral("    %1 (%2)").arg(db->GetName(), db->GetFullDatabaseName()),
                           QVariant::fromValue<void*>(db));
            combo->setItemData(combo->count() - 1, 1, kIsDatabaseRole);
        }
    }
    // The first row added to an empty combo box becomes current by itself, which would look like a
    // choice of the user. Unlike FillServers, this does not bring back the earlier choice; what
    // that choice filled in stays in the fields.
    combo->setCurrentIndex(-1);
}

void TfrmConnectionPages::FillServers(int serverPage) {
    auto& p = Server[serverPage];
    // Taken before the list is cleared, to find the same server again afterwards.
    const QString current = p.cbServer->currentText();
    QSignalBlocker b(p.cbServer);
    p.cbServer->clear();
    TServerProjectManager* manager = ServerProjectManager();
    for (int i = 0; manager && i < manager->GetProjectCount(); ++i) {
        TKLR_ServerRegistration* r = manager->GetProject(i);
        if (r && r->ServerType == p.Type) p.cbServer->addItem(r->Alias, QVariant::fromValue<void*>(r));
    }
    if (m_options.SortedServers) p.cbServer->model()->sort(0, Qt::AscendingOrder);
    // Looks the server up by its text after sorting, because sorting moves the positions. If its
    // registration is gone, nothing is selected. The database list is not touched here.
    p.cbServer->setCurrentIndex(p.cbServer->findText(current, Qt::MatchExactly));
}

void TfrmConnectionPages::FillAllLists() {
    FillRegistered(0);
    FillRegistered(1);
    for (int p = 0; p < 4; ++p) FillServers(p);
    // A target layout has no ODBC page and so no list to fill.
    if (cbODBCDSN) FillODBCDataSources();
}

void TfrmConnectionPages::FillODBCDataSources() {
    const QString current = cbODBCDSN->currentText();
    QStringList names;
    GetODBCDataSources(names);
    names.sort(Qt::CaseInsensitive);
    QSignalBlocker b(cbODBCDSN);
    cbODBCDSN->clear();
    cbODBCDSN->addItems(names);
    // Brings back the earlier data source by name, as the sorted new list may hold it at another
    // position; one that has gone leaves no selection.
    cbODBCDSN->setCurrentIndex(cbODBCDSN->findText(current, Qt::MatchExactly));
}

// ---------------------------------------------------------------------------------------------
// Fill rules

void TfrmConnectionPages::RegisteredChange(int ibPage) {
    QComboBox* combo = IB[ibPage].cbProject;
    const int i = combo->currentIndex();
    if (i < 0) return;
    // Pointer and role are read before SideChange is called, so the entry to fill in is fixed even
    // if the owner's handler alters the combo box.
    void* object = combo->itemData(i).value<void*>();
    const bool isDatabase = combo->itemData(i, kIsDatabaseRole).toInt() == 1;
    SideChange();
    if (isDatabase) FillFromDatabase(ibPage, static_cast<TKLR_AvailableDatabaseConnection*>(object));
    else FillFromServer(ibPage, static_cast<TKLR_ServerRegistration*>(object));
}

// Copies a registered database into the fields, where the user can still alter it;
// CreatePageConnection later works from the fields and not from this object. The password is left
// empty for the user to type.
void TfrmConnectionPages::FillFromDatabase(int ibPage, TKLR_AvailableDatabaseConnection* db) {
    auto& p = IB[ibPage];
    TKLR_ServerRegistration* server = db->GetServerRegistration();
    p.cbServer->setEditText(server ? server->Host : QString());
    p.cbProtocol->setCurrentIndex(ProtocolOf(db->GetExtAttribute(QStringLiteral("PROTOCOL"))));
    p.edDB->setText(db->GetFullDatabaseName());
    // The base registration gives no user name of its own: its hint properties show it
    try {
        if (KStringList* hints = db->GetHintProps()) p.edUsername->setText(hints->Values(QStringLiteral("Username")));
    } catch (const std::exception&) {
        p.edUsername->clear();  // a module without hint properties
    }
    p.edPassword->clear();
    p.edRole->setText(db->GetExtAttribute(QStringLiteral("ROLE")));
    // A missing dialect leaves nothing selected, and CreatePageConnection then falls back on its
    // default dialect.
    SelectText(p.cbDialect, db->GetExtAttribute(QStringLiteral("DIALECT")));
    SelectText(p.cbCharset, db->GetExtAttribute(QStringLiteral("CHARSET")));
}

// Sets host, protocol, user name and password. Database, role, dialect and character set keep what
// they held, since a server registration does not decide them.
void TfrmConnectionPages::FillFromServer(int ibPage, TKLR_ServerRegistration* server) {
    auto& p = IB[ibPage];
    p.cbServer->setEditText(server->Host);
    p.cbProtocol->setCurrentIndex(ProtocolOf(server->Attributes.Values(QStringLiteral("PROTOCOL"))));
    p.edUsername->setText(server->UserName);
    p.edPassword->setText(server->Password);
}

void TfrmConnectionPages::ServerChange(int serverPage) {
    auto& p = Server[serverPage];
    // Emptied before anything else, so that no database of the previous server can be chosen, even
    // if the new server gives no list.
    p.cbDatabase->clear();
    SideChange();
    const int i = p.cbServer->currentIndex();
    auto* r = i < 0 ? nullptr : static_cast<TKLR_ServerRegistration*>(p.cbServer->itemData(i).value<void*>());
    if (!r) return;
    TScreenWaitScope wait;
    std::vector<TKLR_AvailableDatabaseConnection*> databases;
    try {
        databases = r->GetAvailableDatabases();
    } catch (const std::exception& e) {
        // The library's own exceptions carry their text in Message; others give theirs as local
        // 8-bit text. After the message the database list stays empty, and the page remains
        // usable.
        const auto* k = dynamic_cast<const Exception*>(&e);
        Prompter().MessageDlg(k ? k->Message() : QString::fromLocal8Bit(e.what()), mtError, mbOK, this);
    }
    for (TKLR_AvailableDatabaseConnection* db : databases) p.cbDatabase->addItem(db->GetName(), QVariant::fromValue<void*>(db));
    // The first item added is selected by itself. Taking that back makes the user choose a
    // database; until then CreatePageConnection returns no connection for this page.
    p.cbDatabase->setCurrentIndex(-1);
}

void TfrmConnectionPages::EditDSNClick() {
    // Remembered before the dialog, as the list is rebuilt after it.
    const QString remembered = cbODBCDSN->currentText();
    ShowODBCControlPanelDialog();
    FillODBCDataSources();
    const int i = cbODBCDSN->findText(remembered, Qt::MatchExactly);
    // If the data source is still there, the owner is told of a change although the name is the
    // same, because its settings may have been edited in the meantime.
    if (i >= 0) {
        cbODBCDSN->setCurrentIndex(i);
        SideChange();
    }
}

void TfrmConnectionPages::EditConnectStringClick() {
    QString value = edADOConnection->currentText();
    // Cancel leaves the text as it was and reports no change.
    if (!Prompter().InputQuery(QStringLiteral("Edit Connectstring"), QStringLiteral("Connectstring:"), value, this)) return;
    SideChange();
    edADOConnection->setEditText(value);
}

void TfrmConnectionPages::AddADOHistory(const QString& connectString) {
    const QString shown = KLR_StripConnectionStringPasswords(connectString);
    // The comparison is made on the stripped text, so two strings that differ only in their
    // password give one entry. A blank string is not added.
    if (shown.trimmed().isEmpty() || edADOConnection->findText(shown, Qt::MatchExactly) >= 0) return;
    QSignalBlocker b(edADOConnection);
    // Adding the first entry to an empty list would put it into the edit field, over what the user
    // typed and without the password. The text is therefore kept and set again.
    const QString current = edADOConnection->currentText();
    edADOConnection->addItem(shown);
    edADOConnection->setEditText(current);
}

QStringList TfrmConnectionPages::ADOHistory() const {
    QStringList r;
    // Gives the list entries and not the text being edited. Without an ADO page the result is
    // empty.
    for (int i = 0; edADOConnection && i < edADOConnection->count(); ++i)
        r << KLR_StripConnectionStringPasswords(edADOConnection->itemText(i));
    return r;
}

void TfrmConnectionPages::SetADOHistory(const QStringList& entries) {
    if (!edADOConnection) return;
    QSignalBlocker b(edADOConnection);
    edADOConnection->clear();
    // Never a password in the history, also from an older store
    for (const QString& e : entries) edADOConnection->addItem(KLR_StripConnectionStringPasswords(e));
    // Leaves the edit field empty, so the first entry of the history does not pass for a chosen
    // connect string.
    edADOConnection->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------------
// From a page to a connection and a session

TPageConnection TfrmConnectionPages::CreatePageConnection(TKLR_ConnectionType type, const QString& defaultDialect) const {
    // A result without a Connection means that the page is not filled in far enough; this is no
    // error, and callers have to test for it.
    TPageConnection r;
    r.Type = type;
    switch (type) {
    case ctInterBase:
    case ctFirebird: {
        const auto& p = IB[type == ctInterBase ? 0 : 1];
        TKLR_ServerRegistrationBase* base = KLR_GetServerRegistration(type);
        // The cast also gives null when base is null, and deleting null does nothing, so one test
        // covers both cases. Until Registration takes it over, base belongs to this method and has
        // to be deleted before the exception leaves.
        auto* registration = dynamic_cast<TKLR_ServerRegistration*>(base);
        if (!registration) {
            delete base;
            throw Exception(QStringLiteral("No server registration for this server type."));
        }
        r.Registration.reset(registration);
        // Stored as the position in the list, the form that ProtocolOf reads back: TCP/IP is "2".
        registration->Attributes.SetValue(QStringLiteral("PROTOCOL"), QString::number(p.cbProtocol->currentIndex()));
        registration->Host = p.cbServer->currentText();
        r.TempDatabase.reset(registration->CreateAvailableDatabase());
        TKLR_AvailableDatabaseConnection* db = r.TempDatabase.get();
        // A plain pointer to the object that TempDatabase owns. It stays valid when the result is
        // moved, because the object itself does not move, but it must not be used once the result
        // is gone.
        r.Database = db;
        QString dialect = p.cbDialect->currentText().trimmed();
        // The combo box has no text when the registered database named no dialect, or one that is
        // not listed.
        if (dialect.isEmpty()) dialect = defaultDialect;
        db->SetExtAttribute(QStringLiteral("DBFILE"), p.edDB->text());
        db->SetExtAttribute(QStringLiteral("DIALECT"), dialect);
        db->SetExtAttribute(QStringLiteral("ROLE"), p.edRole->text());
        db->SetExtAttribute(QStringLiteral("CHARSET"), p.cbCharset->currentText());
        r.Connection.reset(db->GetConnection());
        r.Connection->SetUserName(p.edUsername->text());
        r.Connection->SetPassword(p.edPassword->text());
        return r;
    }
    case ctMSSQL:
    case ctMySQL:
    case ctOracle:
    case ctNexusDB: {
        // The same numbering as in kServerPageTypes.
        const auto& p = Server[type == ctMSSQL ? 0 : type == ctMySQL ? 1 : type == ctOracle ? 2 : 3];
        const int i = p.cbDatabase->currentIndex();
        auto* db = i < 0 ? nullptr : static_cast<TKLR_AvailableDatabaseConnection*>(p.cbDatabase->itemData(i).value<void*>());
        if (!db) return r;
        // This database belongs to its registration. TempDatabase and Registration stay empty, so
        // the result frees the connection but not the database.
        r.Database = db;
        r.Connection.reset(db->GetConnection());
        return r;
    }
    case ctODBC: {
        if (!cbODBCDSN) return r;
        const QString dsn = cbODBCDSN->currentText().trimmed();
        if (dsn.isEmpty()) return r;
        r.Connection.reset(KLR_GetConnection(ctODBC));
        // A data source has no registered database, so Database stays null and its name goes
        // straight into the connection.
        r.Connection->SetDatabaseName(dsn);
        r.Connection->SetUserName(edODBCUsername->text());
        r.Connection->SetPassword(edODBCPassword->text());
        return r;
    }
    case ctADO: {
        if (!edADOConnection) return r;
        // The whole connect string serves as the database name. User name and password are not set
        // apart, so they have to be part of the string if they are needed.
        const QString text = edADOConnection->currentText().trimmed();
        if (text.isEmpty()) return r;
        r.Connection.reset(KLR_GetConnection(ctADO));
        r.Connection->SetDatabaseName(text);
        return r;
    }
    default: return r;
    }
}

// The session gets a plain pointer, and c goes on owning the connection.
IPtr<IKLR_DatabaseSession> TfrmConnectionPages::CreatePageSession(TPageConnection& c) {
    return CreatePageSession(c.Type, c.Database, c.Connection.get());
}

IPtr<IKLR_DatabaseSession> TfrmConnectionPages::CreatePageSession(TKLR_ConnectionType type, TKLR_AvailableDatabaseConnection* database,
                                                                  TKLR_Connection* connection) {
    // No connection gives no session and no exception, so the empty result of an unfilled page can
    // be passed on as it is.
    if (!connection) return nullptr;
    switch (type) {
    case ctODBC: return IPtr<TKLR_DatabaseSession>(new TODBCDatabaseSession(connection));
    case ctADO: return IPtr<TKLR_DatabaseSession>(new TADODatabaseSession(connection));
    default:
        // For the other types the database makes its own session, so it is needed here, while ODBC
        // and ADO do without one.
        if (!database) throw Exception(QStringLiteral("No database chosen."));
        return database->CreateDatabaseSession(connection);
    }
}
