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

QString ConnectionsSettingText(const char* name, const char* fallback) {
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
    const QString t = ConnectionsSettingText(name, fallback).trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                                                 : QStringLiteral("0");
}

QString ConnectionsMessageOf(const std::exception& e) {
    if (auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

int DPGetPageIndex(TKLR_ConnectionType type) {
    return TfrmConnectionPages::GetPageIndex(TConnectionPagesLayout::DataPump, type);
}

QList<QToolButton*> TfrmDatapump::TSide::ConnectButtons() const {
    return Pages->ConnectButtons();
}

QToolButton* TfrmDatapump::TSide::ConnectButton(TKLR_ConnectionType type) const {
    return Pages->ConnectButton(type);
}

TKLR_ConnectionType TfrmDatapump::TSide::SelectedType() const {
    return Pages->SelectedType();
}

QWidget* TfrmDatapump::BuildSidePanel(TSide& side) {
    const bool src = side.Source;
    auto* panel = new QWidget;
    panel->setObjectName(src ? QStringLiteral("pnlSource") : QStringLiteral("pnlDestination"));
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* title = new QLabel(src ? QStringLiteral("Source Database") : QStringLiteral("Destination Database"), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    l->addWidget(title);

    TfrmConnectionPages::TOptions options;
    options.Source = src;
    options.Layout = TConnectionPagesLayout::DataPump;
    options.ConnectButtons = true;
    options.ADODelimiter = true;
    options.RefreshOnDropDown = true;
    auto* pages = new TfrmConnectionPages(options, panel);
    side.Pages = pages;
    pages->OnSideChange = [this, &side] {
        ClearSide(side);
        RefreshTrees();
    };
    pages->OnConnectClick = [this, &side](TKLR_ConnectionType type) { ConnectClick(side, type); };
    l->addWidget(pages);
    static_cast<TConnectionPageControls&>(side) = *pages;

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
        Prompter().MessageDlg(ConnectionsMessageOf(e), mtError, mbOK, this);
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
    TPageConnection made = side.Pages->CreatePageConnection(type);
    if (!made.Connection) return;
    side.Registration = std::move(made.Registration);
    side.Database = std::move(made.TempDatabase);
    side.Connection = std::move(made.Connection);
    // The button is down while the connection opens
    if (QToolButton* button = side.ConnectButton(type)) button->setChecked(true);
    side.Connection->Connect();
    side.Session = TfrmConnectionPages::CreatePageSession(type, made.Database, side.Connection.get());
    // The history keeps the string without its password
    if (type == ctADO) side.Pages->AddADOHistory(side.edADOConnection->currentText().trimmed());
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
    side.Pages->FillRegistered(ibPage);
}

void TfrmDatapump::RegisteredChange(TSide& side, int ibPage) {
    side.Pages->RegisteredChange(ibPage);
}

void TfrmDatapump::ServerDropDown(TSide& side, int serverPage) {
    side.Pages->FillServers(serverPage);
}

void TfrmDatapump::ServerChange(TSide& side, int serverPage) {
    side.Pages->ServerChange(serverPage);
}

void TfrmDatapump::ODBCDropDown(TSide& side) {
    side.Pages->FillODBCDataSources();
}

void TfrmDatapump::EditDSNClick(TSide& side) {
    side.Pages->EditDSNClick();
}

void TfrmDatapump::EditConnectStringClick(TSide& side) {
    side.Pages->EditConnectStringClick();
}
