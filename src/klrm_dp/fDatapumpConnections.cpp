// The connection side of the data pump window: the two panels with their server types,
// connection pages and connect buttons, connecting, clearing and the pickers.
#include "fDatapump.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fIBSOptionsFrame.h"
#include "tvSettings.h"
#include "uDataPumpLinks.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uModuleManager.h"
#include "uServerList.h"
#include "uServerProjectManager.h"
#include "uSettings.h"

namespace {

// A combo box that tells when its list is about to drop down
class TDropDownCombo : public QComboBox {
public:
    std::function<void()> OnDropDown;
    void showPopup() override {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};

const char* const kIBCharsets[] = {"ASCII", "BIG_5", "CYRL", "DOS437", "DOS850", "DOS852", "DOS857", "DOS860", "DOS861",
                                   "DOS863", "DOS865", "EUCJ_0208", "GB_2312", "ISO8859_1", "ISO8859_2", "ISO8859_15",
                                   "KOI8-R", "KSC_5601", "NEXT", "NONE", "OCTETS", "SJIS_0208", "UNICODE_FSS", "WIN1250",
                                   "WIN1251", "WIN1252", "WIN1253", "WIN1254"};

constexpr TKLR_ConnectionType kServerPageTypes[4] = {ctMSSQL, ctMySQL, ctOracle, ctNexusDB};
const char* const kServerPageNames[4] = {"MSSQL", "MySQL", "Oracle", "Nexus"};

// Destination twins: "Src" and "Source" become "Dest"
QString SideName(bool source, const QString& sourceName) {
    if (source) return sourceName;
    QString n = sourceName;
    n.replace(QStringLiteral("Source"), QStringLiteral("Dest"));
    n.replace(QStringLiteral("Src"), QStringLiteral("Dest"));
    return n;
}

QString SettingText(const char* name, const char* fallback) {
    if (!SettingsAssigned()) return QString::fromLatin1(fallback);
    try {
        // An undeclared setting reads as empty: the default then
        const QString v = Settings().GetSettingByName(QLatin1String(name)).GetAsString();
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    } catch (...) {
        return QString::fromLatin1(fallback);
    }
}

QString Bit(const char* name, const char* fallback) {
    const QString t = SettingText(name, fallback).trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                                                 : QStringLiteral("0");
}

QString MessageOf(const std::exception& e) {
    if (auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

void SelectText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

}  // namespace

int DPGetPageIndex(TKLR_ConnectionType type) {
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
}

QList<QToolButton*> TfrmDatapump::TSide::ConnectButtons() const {
    QList<QToolButton*> r = {IB[0].btnConnect, IB[1].btnConnect};
    for (const auto& s : Server) r << s.btnConnect;
    r << btnConnectODBC << btnConnectADO;
    return r;
}

QToolButton* TfrmDatapump::TSide::ConnectButton(TKLR_ConnectionType type) const {
    switch (DPGetPageIndex(type)) {
    case 0: return IB[0].btnConnect;
    case 1: return IB[1].btnConnect;
    case 2: case 3: case 4: case 5: return Server[DPGetPageIndex(type) - 2].btnConnect;
    case 6: return btnConnectODBC;
    case 7: return btnConnectADO;
    default: return nullptr;
    }
}

TKLR_ConnectionType TfrmDatapump::TSide::SelectedType() const {
    const int i = cbConnectionType->currentIndex();
    return i < 0 ? ctUndefined : TKLR_ConnectionType(cbConnectionType->itemData(i).toInt());
}

QWidget* TfrmDatapump::BuildSidePanel(TSide& side) {
    const bool src = side.Source;
    auto N = [src](const char* name) { return SideName(src, QLatin1String(name)); };
    auto* panel = new QWidget;
    panel->setObjectName(src ? QStringLiteral("pnlSource") : QStringLiteral("pnlDestination"));
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* title = new QLabel(src ? QStringLiteral("Source Database") : QStringLiteral("Destination Database"), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    l->addWidget(title);
    side.cbConnectionType = new QComboBox(panel);
    side.cbConnectionType->setObjectName(src ? QStringLiteral("cbSourceConnectionType") : QStringLiteral("cbDestConnectionType"));
    side.cbConnectionType->setIconSize(QSize(16, 16));
    l->addWidget(side.cbConnectionType);
    side.pcConnection = new QStackedWidget(panel);
    side.pcConnection->setObjectName(src ? QStringLiteral("pcSourceConnection") : QStringLiteral("pcDestConnection"));
    l->addWidget(side.pcConnection);

    auto connectButton = [&](QWidget* parent, const QString& name, TKLR_ConnectionType type) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(QStringLiteral("Connect/Disconnect"));
        b->setToolTip(QStringLiteral("Connect/Disconnect"));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The click toggles through the handler, which sets the state itself
        connect(b, &QToolButton::clicked, this, [this, &side, type, b] {
            b->setChecked(!b->isChecked());
            ConnectClick(side, type);
        });
        return b;
    };
    auto enterConnects = [this](QWidget* field, QToolButton* button) {
        field->setProperty("klrConnectButton", QVariant::fromValue<QObject*>(button));
        field->installEventFilter(this);
    };

    // InterBase and Firebird
    for (int p = 0; p < 2; ++p) {
        const bool fb = p == 1;
        auto& page = side.IB[p];
        auto* w = new QWidget;
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        f->setVerticalSpacing(2);
        auto* project = new TDropDownCombo;
        page.cbProject = project;
        page.cbProject->setObjectName(N(fb ? "cbSourceFBProject" : "cbSourceIBProject"));
        page.cbProject->view()->setMinimumWidth(400);
        project->OnDropDown = [this, &side, p] { RegisteredDropDown(side, p); };
        connect(page.cbProject, QOverload<int>::of(&QComboBox::activated), this, [this, &side, p] { RegisteredChange(side, p); });
        f->addRow(QStringLiteral("Registered"), page.cbProject);
        page.cbServer = new QComboBox;
        page.cbServer->setEditable(true);
        page.cbServer->setObjectName(N(fb ? "cbSrcFBServer" : "cbSrcServer"));
        f->addRow(QStringLiteral("Server"), page.cbServer);
        page.cbProtocol = new QComboBox;
        page.cbProtocol->setObjectName(N(fb ? "cbSrcFBProtocol" : "cbSrcProtocol"));
        page.cbProtocol->addItems({QStringLiteral("(local)"), QStringLiteral("NetBEUI"), QStringLiteral("TCP/IP"), QStringLiteral("Novell SPX")});
        page.cbProtocol->setCurrentIndex(2);
        f->addRow(QStringLiteral("Protocol"), page.cbProtocol);
        page.edDB = new QLineEdit;
        page.edDB->setObjectName(N(fb ? "edSrcFBDatabase" : "edSrcDB"));
        f->addRow(QStringLiteral("Database"), page.edDB);
        page.edUsername = new QLineEdit;
        page.edUsername->setObjectName(N(fb ? "edSrcFBUsername" : "edSrcUsername"));
        f->addRow(QStringLiteral("Username"), page.edUsername);
        page.edPassword = new QLineEdit;
        page.edPassword->setObjectName(N(fb ? "edSrcFBPassword" : "edSrcPassword"));
        page.edPassword->setEchoMode(QLineEdit::Password);
        f->addRow(QStringLiteral("Password"), page.edPassword);
        page.edRole = new QLineEdit;
        page.edRole->setObjectName(N(fb ? "edSrcFBRole" : "edSrcRole"));
        f->addRow(QStringLiteral("Role"), page.edRole);
        page.cbDialect = new QComboBox;
        page.cbDialect->setObjectName(N(fb ? "cbSrcFBDialect" : "cbSrcSQLDialect"));
        page.cbDialect->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        page.cbDialect->setCurrentIndex(2);
        f->addRow(QStringLiteral("SQL Dialect"), page.cbDialect);
        page.cbCharset = new QComboBox;
        page.cbCharset->setObjectName(N(fb ? "cbSrcFBCharacterset" : "cbSrcCharacterset"));
        for (const char* c : kIBCharsets) {
            const QString s = QLatin1String(c);
            if (fb && (s == QLatin1String("ISO8859_15") || s == QLatin1String("KOI8-R"))) continue;
            page.cbCharset->addItem(s);
        }
        page.cbCharset->setEditable(src && !fb);
        page.cbCharset->setCurrentIndex(-1);
        f->addRow(QStringLiteral("Characterset"), page.cbCharset);
        page.btnConnect = connectButton(w, N(fb ? "btnSrcConnectFB" : "btnSrcConnectIB"), fb ? ctFirebird : ctInterBase);
        f->addRow(QString(), page.btnConnect);
        enterConnects(page.edDB, page.btnConnect);
        side.pcConnection->addWidget(w);
    }
    // Registered servers of MS SQL Server, MySQL, Oracle and NexusDB
    for (int p = 0; p < 4; ++p) {
        auto& page = side.Server[p];
        page.Type = kServerPageTypes[p];
        auto* w = new QWidget;
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        f->setVerticalSpacing(2);
        const QString kind = QLatin1String(kServerPageNames[p]);
        auto* server = new TDropDownCombo;
        page.cbServer = server;
        page.cbServer->setObjectName(SideName(src, QStringLiteral("cbSource") + kind + QStringLiteral("Server")));
        page.cbServer->view()->setMinimumWidth(400);
        server->OnDropDown = [this, &side, p] { ServerDropDown(side, p); };
        connect(page.cbServer, QOverload<int>::of(&QComboBox::activated), this, [this, &side, p] { ServerChange(side, p); });
        f->addRow(QStringLiteral("Server"), page.cbServer);
        page.cbDatabase = new QComboBox;
        page.cbDatabase->setObjectName(SideName(src, QStringLiteral("cbSource") + kind +
                                                         (p == 2 ? QStringLiteral("Connection") : QStringLiteral("Database"))));
        page.cbDatabase->view()->setMinimumWidth(400);
        connect(page.cbDatabase, QOverload<int>::of(&QComboBox::activated), this, [this, &side] { ClearSide(side); });
        f->addRow(p == 2 ? QStringLiteral("Connection") : QStringLiteral("Database"), page.cbDatabase);
        page.btnConnect = connectButton(w, SideName(src, QStringLiteral("btnSourceConnect") + kind), page.Type);
        f->addRow(QString(), page.btnConnect);
        enterConnects(page.cbDatabase, page.btnConnect);
        side.pcConnection->addWidget(w);
    }
    // ODBC
    {
        auto* w = new QWidget;
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        f->setVerticalSpacing(2);
        auto* dsn = new TDropDownCombo;
        side.cbODBCDSN = dsn;
        side.cbODBCDSN->setObjectName(N("cbSrcODBCDSN"));
        dsn->OnDropDown = [this, &side] { ODBCDropDown(side); };
        connect(side.cbODBCDSN, QOverload<int>::of(&QComboBox::activated), this, [this, &side] { ClearSide(side); });
        auto* row = new QHBoxLayout;
        row->addWidget(side.cbODBCDSN, 1);
        side.btnEditDSN = new QToolButton(w);
        side.btnEditDSN->setObjectName(N("btnSrcEditDSN"));
        side.btnEditDSN->setToolTip(QStringLiteral("Edit ODBC Datasources"));
        connect(side.btnEditDSN, &QToolButton::clicked, this, [this, &side] { EditDSNClick(side); });
        row->addWidget(side.btnEditDSN);
        f->addRow(QStringLiteral("DSN"), row);
        side.edODBCUsername = new QLineEdit;
        side.edODBCUsername->setObjectName(N("edSrcODBCUsername"));
        f->addRow(QStringLiteral("Username"), side.edODBCUsername);
        side.edODBCPassword = new QLineEdit;
        side.edODBCPassword->setObjectName(N("edSrcODBCPassword"));
        side.edODBCPassword->setEchoMode(QLineEdit::Password);
        f->addRow(QStringLiteral("Password"), side.edODBCPassword);
        side.btnConnectODBC = connectButton(w, N("btnSrcConnectODBC"), ctODBC);
        f->addRow(QString(), side.btnConnectODBC);
        enterConnects(side.cbODBCDSN, side.btnConnectODBC);
        side.pcConnection->addWidget(w);
    }
    // ADO
    {
        auto* w = new QWidget;
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        f->setVerticalSpacing(2);
        side.edADOConnection = new QComboBox;
        side.edADOConnection->setEditable(true);
        side.edADOConnection->setInsertPolicy(QComboBox::NoInsert);
        side.edADOConnection->setObjectName(N("edSrcADOConnection"));
        side.edADOConnection->view()->setMinimumWidth(800);
        connect(side.edADOConnection, QOverload<int>::of(&QComboBox::activated), this, [this, &side] { ClearSide(side); });
        auto* row = new QHBoxLayout;
        row->addWidget(side.edADOConnection, 1);
        side.btnADOConnectString = new QToolButton(w);
        side.btnADOConnectString->setObjectName(N("btnSrcADOConnectString"));
        side.btnADOConnectString->setToolTip(QStringLiteral("Edit Connectstring"));
        connect(side.btnADOConnectString, &QToolButton::clicked, this, [this, &side] { EditConnectStringClick(side); });
        row->addWidget(side.btnADOConnectString);
        f->addRow(QStringLiteral("Connectstring"), row);
        side.cbADODelimiter = new QComboBox;
        side.cbADODelimiter->setObjectName(N("cbSrcADODelimiter"));
        side.cbADODelimiter->addItems({QStringLiteral("select col1 from tablename"), QStringLiteral("select [Col1] from [Table Name]"),
                                       QStringLiteral("select \"Col1\" from \"Table Name\"")});
        side.cbADODelimiter->setCurrentIndex(0);
        f->addRow(QStringLiteral("Syntax used"), side.cbADODelimiter);
        side.btnConnectADO = connectButton(w, N("btnSrcConnectADO"), ctADO);
        f->addRow(QString(), side.btnConnectADO);
        enterConnects(side.edADOConnection, side.btnConnectADO);
        side.pcConnection->addWidget(w);
    }
    for (int i = 0; i < side.pcConnection->count(); ++i)
        side.pcConnection->widget(i)->setObjectName(SideName(src, QStringLiteral("tsSrcPage%1").arg(i)));
    connect(side.cbConnectionType, QOverload<int>::of(&QComboBox::activated), this, [this, &side] { ConnectionTypeChanged(side); });

    side.tree = MakeTree(src);
    l->addWidget(side.tree, 1);
    return panel;
}

int TfrmDatapump::IndexOfConnectionType(QComboBox* combo, TKLR_ConnectionType type) const {
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i).toInt() == int(type)) return i;
    return -1;
}

void TfrmDatapump::ConnectionTypeChanged(TSide& side) {
    if (m_transferring) return;
    ClearSide(side);
    const int page = DPGetPageIndex(side.SelectedType());
    if (page >= 0) side.pcConnection->setCurrentIndex(page);
}

void TfrmDatapump::SetConnectedGlyph(TSide& side, QToolButton* connected) {
    TImageList* std = KLR_StdImgList();
    auto icon = [std](int i) { return std && i < std->Count() ? std->Icon(i) : QIcon(); };
    for (QToolButton* b : side.ConnectButtons()) {
        b->setChecked(b == connected);
        b->setIcon(icon(b == connected ? 160 : 159));
    }
}

void TfrmDatapump::ClearSide(TSide& side) {
    // The engine uses both connections while it runs (the page is locked meanwhile as well)
    if (m_transferring) return;
    if (side.Source) {
        m_links.ClearMappings();
        ClearSource();
    } else {
        ClearDestination();
    }
}

void TfrmDatapump::ConnectClick(TSide& side, TKLR_ConnectionType type) {
    try {
        ToggleConnect(side, type);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
    }
}

void TfrmDatapump::ToggleConnect(TSide& side, TKLR_ConnectionType type) {
    if (m_transferring) return;
    const bool wasConnected = side.Connection && side.Connection->GetConnected() && side.Connection->GetConnectionType() == type;
    ClearSide(side);
    SetConnectedGlyph(side, nullptr);
    RefreshTrees();
    if (wasConnected) return;
    QToolButton* button = side.ConnectButton(type);
    try {
        TScreenWaitScope wait;
        ConnectSide(side, type);
        if (side.Session) {
            SetConnectedGlyph(side, button);
            if (side.Source) AfterConnectSource();
            else AfterConnectDestination();
            return;
        }
    } catch (...) {
        // the side stays cleared, its button raised
        try {
            ClearSide(side);
        } catch (...) {
        }
        if (button) button->setChecked(false);
        throw;
    }
    if (button) button->setChecked(false);
}

void TfrmDatapump::ConnectSide(TSide& side, TKLR_ConnectionType type) {
    const int page = DPGetPageIndex(type);
    QToolButton* button = side.ConnectButton(type);
    auto press = [button] {
        if (button) button->setChecked(true);
    };
    if (page == 0 || page == 1) {
        auto& p = side.IB[page];
        TKLR_ServerRegistrationBase* base = KLR_GetServerRegistration(type);
        auto* registration = dynamic_cast<TKLR_ServerRegistration*>(base);
        if (!registration) {
            delete base;
            throw Exception(QStringLiteral("No server registration for this server type."));
        }
        side.Registration.reset(registration);
        registration->Attributes.SetValue(QStringLiteral("PROTOCOL"), QString::number(p.cbProtocol->currentIndex()));
        registration->Host = p.cbServer->currentText();
        side.Database.reset(registration->CreateAvailableDatabase());
        TKLR_AvailableDatabaseConnection* db = side.Database.get();
        db->SetExtAttribute(QStringLiteral("DBFILE"), p.edDB->text());
        db->SetExtAttribute(QStringLiteral("DIALECT"), p.cbDialect->currentText());
        db->SetExtAttribute(QStringLiteral("ROLE"), p.edRole->text());
        db->SetExtAttribute(QStringLiteral("CHARSET"), p.cbCharset->currentText());
        side.Connection.reset(db->GetConnection());
        side.Connection->SetUserName(p.edUsername->text());
        side.Connection->SetPassword(p.edPassword->text());
        press();
        side.Connection->Connect();
        IPtr<TKLR_DatabaseSession> session = db->CreateDatabaseSession(side.Connection.get());
        side.Session = session;
        return;
    }
    if (page >= 2 && page <= 5) {
        auto& p = side.Server[page - 2];
        const int i = p.cbDatabase->currentIndex();
        auto* db = i < 0 ? nullptr : static_cast<TKLR_AvailableDatabaseConnection*>(p.cbDatabase->itemData(i).value<void*>());
        if (!db) return;
        side.Connection.reset(db->GetConnection());
        press();
        side.Connection->Connect();
        side.Session = db->CreateDatabaseSession(side.Connection.get());
        return;
    }
    if (page == 6) {
        const QString dsn = side.cbODBCDSN->currentText().trimmed();
        if (side.cbODBCDSN->currentIndex() < 0 && dsn.isEmpty()) return;
        if (dsn.isEmpty()) return;
        side.Connection.reset(KLR_GetConnection(ctODBC));
        side.Connection->SetDatabaseName(dsn);
        side.Connection->SetUserName(side.edODBCUsername->text());
        side.Connection->SetPassword(side.edODBCPassword->text());
        press();
        side.Connection->Connect();
        side.Session = IPtr<TKLR_DatabaseSession>(new TODBCDatabaseSession(side.Connection.get()));
        return;
    }
    if (page == 7) {
        const QString text = side.edADOConnection->currentText().trimmed();
        if (text.isEmpty()) return;
        side.Connection.reset(KLR_GetConnection(ctADO));
        side.Connection->SetDatabaseName(text);
        press();
        side.Connection->Connect();
        side.Session = IPtr<TKLR_DatabaseSession>(new TADODatabaseSession(side.Connection.get()));
        // The history keeps the string without its password
        const QString shown = KLR_StripConnectionStringPasswords(text);
        if (side.edADOConnection->findText(shown, Qt::MatchExactly) < 0) {
            QSignalBlocker b(side.edADOConnection);
            const QString current = side.edADOConnection->currentText();
            side.edADOConnection->addItem(shown);
            side.edADOConnection->setEditText(current);
        }
    }
}

void TfrmDatapump::AttachSide(TSide& side, std::unique_ptr<TKLR_Connection> connection, IPtr<IKLR_DatabaseSession> session) {
    ClearSide(side);
    side.Connection = std::move(connection);
    side.Session = session;
    SetConnectedGlyph(side, side.ConnectButton(side.Connection->GetConnectionType()));
    if (side.Source) AfterConnectSource();
    else AfterConnectDestination();
}

void TfrmDatapump::AfterConnectSource() {
    aAutoMap->setEnabled(m_src.Connection && m_dest.Connection);
    aSourceCustomSQL->setEnabled(bool(m_src.Connection));
    TKLR_InterfaceList* schemas = m_src.Session->GetSchemas();
    IKLR_Schema* last = nullptr;
    for (int i = 0; schemas && i < schemas->Count(); ++i) {
        auto* schema = Supports<IKLR_Schema>(schemas->Get(i));
        if (!schema) continue;
        last = schema;
        TKLR_InterfaceList* relations = schema->GetRelations();
        for (int k = 0; relations && k < relations->Count(); ++k)
            if (auto* r = Supports<IKLR_Relation>(relations->Get(k)))
                m_links.AddSource(std::make_unique<TDPRelationResultset>(r));
    }
    m_src.Schema = last;
    FillSourceTree();
}

void TfrmDatapump::AfterConnectDestination() {
    aAutoMap->setEnabled(m_src.Connection && m_dest.Connection);
    TKLR_InterfaceList* schemas = m_dest.Session->GetSchemas();
    IKLR_Schema* first = nullptr;
    for (int i = 0; schemas && i < schemas->Count(); ++i) {
        auto* schema = Supports<IKLR_Schema>(schemas->Get(i));
        if (!schema) continue;
        if (!first) first = schema;
        TKLR_InterfaceList* tables = schema->GetTables();
        for (int k = 0; tables && k < tables->Count(); ++k)
            if (auto* t = Supports<IKLR_Relation>(tables->Get(k))) m_links.AddDestTable(t);
    }
    m_dest.Schema = first;
    FillDestTree();
    if (!first) return;
    const TKLR_SchemaType type = first->GetSchemaType();
    if (type == stODBC || type == stADO) return;
    QWidget* frame = nullptr;
    try {
        frame = KLR_GetGUIComponent(nullptr, first, GUICategory::Tools, GUITools::DataPumpOptions);
    } catch (const std::exception&) {
        frame = nullptr;  // a server whose factory knows no such frame has none
    }
    OptionsFrame = dynamic_cast<TfrmIBSOptionsFrame*>(frame);
    if (!OptionsFrame) {
        delete frame;
        return;
    }
    OptionsFrame->setParent(pnlOptions);
    pnlOptions->layout()->addWidget(OptionsFrame);
    OptionsFrame->show();
    if (Bit("DPUseDefaultOptions", "0") == QLatin1String("1")) {
        KStringList defaults;
        defaults.Add(QStringLiteral("OPT_DISABLE_TRIGGERS=") + Bit("DPDefaultDisableTriggers", "1"));
        defaults.Add(QStringLiteral("OPT_DISABLE_USER_INDICES=") + Bit("DPDefaultDisableIndices", "1"));
        defaults.Add(QStringLiteral("OPT_DISABLE_CONSTRAINTS=") + Bit("DPDefaultDisableConstraints", "1"));
        OptionsFrame->LoadOptionsFromStrings(defaults);
    }
}

namespace {

void ReleaseSide(TfrmDatapump::TSide& side, bool clearSchema) {
    if (side.Session) {
        if (clearSchema && side.Schema) {
            try {
                side.Schema->Clear();
            } catch (...) {
            }
        }
        side.Schema = nullptr;
        try {
            side.Session->DeleteSession();
        } catch (...) {
        }
        side.Session = nullptr;
    }
    side.Schema = nullptr;
    if (side.Connection) {
        try {
            side.Connection->Disconnect();
        } catch (...) {
            // a connection that is gone already
        }
        side.Connection.reset();
    }
    side.Database.reset();
    side.Registration.reset();
}

}  // namespace

void TfrmDatapump::ClearSource() {
    TScreenWaitScope wait;
    m_links.ClearSources();
    m_src.tree->clear();
    ReleaseSide(m_src, true);
    SetConnectedGlyph(m_src, nullptr);
    aAutoMap->setEnabled(false);
    aSourceCustomSQL->setEnabled(false);
}

void TfrmDatapump::ClearDestination() {
    TScreenWaitScope wait;
    delete OptionsFrame;
    OptionsFrame = nullptr;
    m_links.ClearDest();
    m_dest.tree->clear();
    ReleaseSide(m_dest, false);
    SetConnectedGlyph(m_dest, nullptr);
    aAutoMap->setEnabled(false);
    UpdateMoveActions();
}

void TfrmDatapump::RegisteredDropDown(TSide& side, int ibPage) {
    QComboBox* combo = side.IB[ibPage].cbProject;
    const TKLR_ConnectionType type = ibPage == 0 ? ctInterBase : ctFirebird;
    QSignalBlocker b(combo);
    combo->clear();
    TServerProjectManager* manager = ServerProjectManager();
    if (!manager) return;
    TImageList* std = KLR_StdImgList();
    auto icon = [std](int i) { return std && i < std->Count() ? std->Icon(i) : QIcon(); };
    for (int i = 0; i < manager->GetProjectCount(); ++i) {
        TKLR_ServerRegistration* r = manager->GetProject(i);
        if (!r || r->ServerType != type) continue;
        combo->addItem(icon(195), r->Alias, QVariant::fromValue<void*>(r));
        combo->setItemData(combo->count() - 1, 0, Qt::UserRole + 1);
        std::vector<TKLR_AvailableDatabaseConnection*> databases;
        try {
            databases = r->GetAvailableDatabases();
        } catch (const std::exception&) {
            // a registration whose module lists no databases
        }
        for (TKLR_AvailableDatabaseConnection* db : databases) {
            combo->addItem(icon(197), QStringLiteral("    %1 (%2)").arg(db->GetName(), db->GetFullDatabaseName()),
                           QVariant::fromValue<void*>(db));
            combo->setItemData(combo->count() - 1, 1, Qt::UserRole + 1);
        }
    }
    combo->setCurrentIndex(-1);
}

void TfrmDatapump::RegisteredChange(TSide& side, int ibPage) {
    QComboBox* combo = side.IB[ibPage].cbProject;
    const int i = combo->currentIndex();
    if (i < 0) return;
    void* object = combo->itemData(i).value<void*>();
    const bool isDatabase = combo->itemData(i, Qt::UserRole + 1).toInt() == 1;
    ClearSide(side);
    RefreshTrees();
    auto& p = side.IB[ibPage];
    auto protocolOf = [](const QString& text) {
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && n >= 0 && n <= 3 ? n : 2;
    };
    if (isDatabase) {
        auto* db = static_cast<TKLR_AvailableDatabaseConnection*>(object);
        TKLR_ServerRegistration* server = db->GetServerRegistration();
        p.cbServer->setEditText(server ? server->Host : QString());
        p.cbProtocol->setCurrentIndex(protocolOf(db->GetExtAttribute(QStringLiteral("PROTOCOL"))));
        p.edDB->setText(db->GetFullDatabaseName());
        // The base registration gives no user name of its own: its hint properties show it
        try {
            if (KStringList* hints = db->GetHintProps()) p.edUsername->setText(hints->Values(QStringLiteral("Username")));
        } catch (const std::exception&) {
            p.edUsername->clear();  // a module without hint properties
        }
        p.edPassword->clear();
        p.edRole->setText(db->GetExtAttribute(QStringLiteral("ROLE")));
        SelectText(p.cbDialect, db->GetExtAttribute(QStringLiteral("DIALECT")));
        SelectText(p.cbCharset, db->GetExtAttribute(QStringLiteral("CHARSET")));
    } else {
        auto* server = static_cast<TKLR_ServerRegistration*>(object);
        p.cbServer->setEditText(server->Host);
        p.cbProtocol->setCurrentIndex(protocolOf(server->Attributes.Values(QStringLiteral("PROTOCOL"))));
        p.edUsername->setText(server->UserName);
        p.edPassword->setText(server->Password);
    }
}

void TfrmDatapump::ServerDropDown(TSide& side, int serverPage) {
    auto& p = side.Server[serverPage];
    const QString current = p.cbServer->currentText();
    QSignalBlocker b(p.cbServer);
    p.cbServer->clear();
    TServerProjectManager* manager = ServerProjectManager();
    for (int i = 0; manager && i < manager->GetProjectCount(); ++i) {
        TKLR_ServerRegistration* r = manager->GetProject(i);
        if (r && r->ServerType == p.Type) p.cbServer->addItem(r->Alias, QVariant::fromValue<void*>(r));
    }
    p.cbServer->setCurrentIndex(p.cbServer->findText(current, Qt::MatchExactly));
}

void TfrmDatapump::ServerChange(TSide& side, int serverPage) {
    auto& p = side.Server[serverPage];
    p.cbDatabase->clear();
    ClearSide(side);
    RefreshTrees();
    const int i = p.cbServer->currentIndex();
    auto* r = i < 0 ? nullptr : static_cast<TKLR_ServerRegistration*>(p.cbServer->itemData(i).value<void*>());
    if (!r) return;
    TScreenWaitScope wait;
    std::vector<TKLR_AvailableDatabaseConnection*> databases;
    try {
        databases = r->GetAvailableDatabases();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
    }
    for (TKLR_AvailableDatabaseConnection* db : databases)
        p.cbDatabase->addItem(db->GetName(), QVariant::fromValue<void*>(db));
    p.cbDatabase->setCurrentIndex(-1);
}

void TfrmDatapump::ODBCDropDown(TSide& side) {
    const QString current = side.cbODBCDSN->currentText();
    QStringList names;
    GetODBCDataSources(names);
    QSignalBlocker b(side.cbODBCDSN);
    side.cbODBCDSN->clear();
    side.cbODBCDSN->addItems(names);
    side.cbODBCDSN->setCurrentIndex(side.cbODBCDSN->findText(current, Qt::MatchExactly));
}

void TfrmDatapump::EditDSNClick(TSide& side) {
    const QString remembered = side.cbODBCDSN->currentText();
    ShowODBCControlPanelDialog();
    ODBCDropDown(side);
    const int i = side.cbODBCDSN->findText(remembered, Qt::MatchExactly);
    if (i >= 0) {
        side.cbODBCDSN->setCurrentIndex(i);
        ClearSide(side);
        RefreshTrees();
    }
}

void TfrmDatapump::EditConnectStringClick(TSide& side) {
    QString value = side.edADOConnection->currentText();
    if (!Prompter().InputQuery(QStringLiteral("Edit Connectstring"), QStringLiteral("Connectstring:"), value, this)) return;
    ClearSide(side);
    RefreshTrees();
    side.edADOConnection->setEditText(value);
}
