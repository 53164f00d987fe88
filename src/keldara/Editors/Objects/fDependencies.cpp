/*
 * Fills two trees from an object's dependency lists and opens the editor of a double-clicked
 * entry. SetObject empties the trees and moves the listening from the former object to the new
 * one; RefreshDependencies then builds the groups and hands them to Fill with the matching list.
 * Dependency nodes carry a bare pointer into that list as item data, which NodeDependency reads
 * back and OpenNode resolves to a schema, an object list and an object. Because of these pointers
 * the trees must be emptied before the object goes, which ObjectEvent sees to.
 */
#include "fDependencies.h"

#include <algorithm>

#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uMainWindowServices.h"
#include "uShellServices.h"
#include "fNavigator.h"
#include "tvSettings.h"
#include "uGeneralGUI.h"
#include "uKLR_ColorNames.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"
#include "uShowObjectEditor.h"

namespace {

// Fill writes the dependency pointer under this role and NodeDependency reads it, so both have to
// use the same one.
constexpr int kDependencyRole = Qt::UserRole + 1;

// No image list or a negative index gives an empty icon, and the node is shown with its text
// alone.
QIcon DependenciesMainIcon(int index) { return ShellServices().Images && index >= 0 ? ShellServices().Images->Icon(index) : QIcon(); }

// The fallback serves without settings and also when the lookup throws, so a missing setting costs
// the styling and not the whole frame.
QString NavSetting(const char* name, const QString& fallback) {
    if (!ShellServices().Settings) return fallback;
    try {
        return ShellServices().Settings->SettingByName(QLatin1String(name)).GetAsString();
    } catch (const std::exception&) {
        return fallback;
    }
}

// The group a dependency of a kind goes under (the three module kinds share one)
TKLR_ObjectType GroupType(TKLR_ObjectType type) {
    return type == otStoredModuleBody || type == otStoredModuleHeader ? otStoredModule : type;
}

// Returns the panel and hands back the label and the tree through the reference parameters, which
// the constructor binds to the frame's members. Heading and tree share the panel, so
// HideDependsOnPane can hide both at once.
QWidget* HeadedPanel(QWidget* parent, const QString& heading, QLabel*& label, QTreeWidget*& tree) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label = new QLabel(heading, panel);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    label->setFont(font);
    // A label does not paint its background by itself; without this the Window colour set below
    // would not be seen.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    tree = new QTreeWidget(panel);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(label);
    layout->addWidget(tree, 1);
    return panel;
}

}  // namespace

TfrmDependencies::TfrmDependencies(QWidget* owner, IKLR_Schema* schema) : TfrmIBSFrame(owner), m_schema(schema) {
    setObjectName(QStringLiteral("frmDependencies"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splDependencies = new QSplitter(Qt::Horizontal, this);
    splDependencies->setObjectName(QStringLiteral("splDependencies"));
    splDependencies->addWidget(HeadedPanel(splDependencies, tr(" Objects that depend on this object"), lblDependents, tvDependents));
    pnlDependsOn = HeadedPanel(splDependencies, tr(" Objects that this object depends on"), lblDependsOn, tvDependsOn);
    splDependencies->addWidget(pnlDependsOn);
    layout->addWidget(splDependencies);
    tvDependents->setObjectName(QStringLiteral("tvDependents"));
    tvDependsOn->setObjectName(QStringLiteral("tvDependsOn"));
    for (QTreeWidget* tree : {tvDependents, tvDependsOn}) {
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node, int) { OpenNode(node); });
        // Styled as the navigator's tree
        const bool autoExpand = NavSetting("NavAutoExpand", QStringLiteral("0")) == QLatin1String("1");
        // A setting of "1" turns expansion by double click off and mouse tracking on; the fallback
        // "0" does the reverse.
        tree->setExpandsOnDoubleClick(!autoExpand);
        tree->setMouseTracking(autoExpand);
        QPalette palette = tree->palette();
        const QColor background = KLR_ColorToQColor(KLR_StringToColor(NavSetting("NavColor1", QStringLiteral("clWindow")), 0x80000005), palette);
        const QColor text = KLR_ColorToQColor(KLR_StringToColor(NavSetting("NavColor2", QStringLiteral("clBlack")), 0), palette);
        // A colour that cannot be resolved leaves the palette's own in place.
        if (background.isValid()) palette.setColor(QPalette::Base, background);
        if (text.isValid()) palette.setColor(QPalette::Text, text);
        tree->setPalette(palette);
    }
}

// Unregisters from the object, which may live on and would otherwise still call this frame after
// it is gone.
TfrmDependencies::~TfrmDependencies() { Forget(); }

TfrmDependencies* TfrmDependencies::Create(QWidget* owner, IKLR_Schema* schema) {
    return KLR_CreateForm<TfrmDependencies>(owner, schema);
}

void TfrmDependencies::Clear() {
    tvDependents->clear();
    tvDependsOn->clear();
}

// A second call does nothing, since m_listened is null after the first. The trees are left alone,
// so callers that drop an object also call Clear.
void TfrmDependencies::Forget() {
    if (m_listened) m_listened->UnregisterObjectListener(this);
    m_listened = nullptr;
    m_object = nullptr;
}

// Setting the same object again unregisters it before registering it, so it is not listened to
// twice. An object that is no IKLR_BaseInterface sends no events here: its owner has to call
// SetObject with null before it goes, and Fill shows only empty groups for it.
void TfrmDependencies::SetObject(IKLR_Dependable* object) {
    Clear();
    Forget();
    m_object = object;
    m_listened = dynamic_cast<IKLR_BaseInterface*>(object);
    if (m_listened) m_listened->RegisterObjectListener(this);
}

void TfrmDependencies::ObjectEvent(IKLR_ObjectEvent* event) {
    const TKLR_ObjectEventType type = event->GetEventType();
    if (type != oeDelete && type != oeBeforeDestroy) return;
    if (!m_listened || event->GetSender() != m_listened) return;
    // The trees point into the object's lists
    Clear();
    Forget();
}

void TfrmDependencies::HideDependsOnPane() { pnlDependsOn->hide(); }

// Null for a null node and also for one without data: a group node holds no value, which reads as
// 0. OpenNode relies on this to ignore groups.
IKLR_Dependency* TfrmDependencies::NodeDependency(QTreeWidgetItem* node) {
    return node ? reinterpret_cast<IKLR_Dependency*>(node->data(0, kDependencyRole).value<quintptr>()) : nullptr;
}

// Adds the group nodes first and in the given order, so empty groups are shown too. Then each
// dependency goes under the group of its kind, with its child items below it.
void TfrmDependencies::Fill(QTreeWidget* tree, TKLR_InterfaceList* list, const std::vector<TGroup>& groups,
                            bool childData, const std::vector<TKLR_ObjectType>& shown) {
    std::vector<std::pair<TKLR_ObjectType, QTreeWidgetItem*>> nodes;
    for (const TGroup& g : groups) {
        auto* node = new QTreeWidgetItem(QStringList{g.Caption});
        node->setIcon(0, DependenciesMainIcon(KLR_GetFolderImage(g.Type)));
        tree->addTopLevelItem(node);
        nodes.emplace_back(g.Type, node);
    }
    auto* object = dynamic_cast<IKLR_BaseInterface*>(m_object);
    // A new object keeps just the empty groups, as does a missing list.
    if (!list || !object || object->IsNew()) return;
    for (int i = 0; i < list->Count(); ++i) {
        auto* dependency = dynamic_cast<IKLR_Dependency*>(list->Get(i));
        if (!dependency) continue;
        const TKLR_ObjectType type = dependency->GetObjectType();
        // Two filters apply: the exact kind must be in shown, and a group must exist for it. A
        // otStoredModuleBody passes as itself and lands under otStoredModule; a domain on a server
        // without domains has no group and is left out.
        if (std::find(shown.begin(), shown.end(), type) == shown.end()) continue;
        auto group = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.first == GroupType(type); });
        if (group == nodes.end()) continue;
        const QString schemaName = dependency->GetDependencySchemaName();
        // The schema is prefixed only when the dependency names one: "HR" and "EMP" become
        // "HR.EMP", without a schema it stays "EMP". OpenNode treats an empty schema name as the
        // frame's own schema.
        const QString caption = schemaName.isEmpty() ? dependency->GetName() : schemaName + QLatin1Char('.') + dependency->GetName();
        auto* node = new QTreeWidgetItem(QStringList{caption});
        // Stored as a plain integer without ownership, so it is good only as long as the list
        // keeps this dependency.
        node->setData(0, kDependencyRole, QVariant::fromValue(reinterpret_cast<quintptr>(dependency)));
        node->setIcon(0, DependenciesMainIcon(KLR_GetObjectImage(type, type == otConstraint ? dependency->GetConstraintType() : ctUnknown)));
        group->second->addChild(node);
        if (KStringList* children = dependency->GetChildItems())
            for (const QString& child : *children) {
                auto* item = new QTreeWidgetItem(QStringList{child});
                // With childData a double click on a child opens the same object as its parent
                // node. The right tree passes false, so its children open nothing.
                if (childData) item->setData(0, kDependencyRole, QVariant::fromValue(reinterpret_cast<quintptr>(dependency)));
                item->setIcon(0, DependenciesMainIcon(KLR_GetObjectImage(otColumn)));
                node->addChild(item);
            }
    }
}

void TfrmDependencies::RefreshDependencies() {
    TScreenWaitScope wait;
    Clear();
    // Without an object or schema both trees stay empty, without even the group nodes.
    if (!m_object || !m_schema) return;
    IKLR_SchemaOptions* options = m_schema->GetSchemaOptions();
    auto supported = [&](TKLR_ObjectType t) { return options && options->SupportsObjectType(t); };
    auto plural = [&](TKLR_ObjectType t) { return m_schema->ObjectTypeToString(t, true); };

    std::vector<TGroup> dependents{{otTable, tr("Tables")}, {otView, tr("Views")}};
    // A kind gets its group only when the schema's options support it; without options these three
    // are left out, while tables, views, triggers and constraints stay.
    for (TKLR_ObjectType t : {otStoredProcedure, otStoredFunction, otStoredModule})
        if (supported(t)) dependents.push_back({t, plural(t)});
    dependents.push_back({otTrigger, tr("Triggers")});
    dependents.push_back({otConstraint, tr("Constraints")});
    Fill(tvDependents, m_object->GetDependencies(), dependents, true,
         {otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otConstraint, otStoredModule,
          otStoredModuleBody, otStoredModuleHeader});
    // Tests isHidden and not visibility: a pane that was not hidden explicitly is filled even
    // while the frame itself is not on the screen yet.
    if (pnlDependsOn->isHidden()) return;

    std::vector<TGroup> precedents;
    if (supported(otDomain)) precedents.push_back({otDomain, plural(otDomain)});
    precedents.push_back({otTable, tr("Tables")});
    if (supported(otView)) precedents.push_back({otView, tr("Views")});
    for (TKLR_ObjectType t : {otStoredProcedure, otStoredFunction, otStoredModule})
        if (supported(t)) precedents.push_back({t, plural(t)});
    precedents.push_back({otTrigger, tr("Triggers")});
    precedents.push_back({otConstraint, tr("Constraints")});
    if (supported(otSequence)) precedents.push_back({otSequence, plural(otSequence)});
    if (supported(otException)) precedents.push_back({otException, tr("Exceptions")});
    if (supported(otExternalFunction)) precedents.push_back({otExternalFunction, plural(otExternalFunction)});
    Fill(tvDependsOn, m_object->GetDependsOn(), precedents, false,
         {otDomain, otTable, otView, otTrigger, otStoredProcedure, otStoredFunction, otSequence, otConstraint,
          otException, otExternalFunction, otStoredModule, otStoredModuleBody, otStoredModuleHeader});
}

bool TfrmDependencies::OpenNode(QTreeWidgetItem* node) {
    IKLR_Dependency* dependency = NodeDependency(node);
    if (!dependency || !m_schema) return false;
    // 1. the schema of the dependency
    IKLR_Schema* schema = m_schema;
    const QString schemaName = dependency->GetDependencySchemaName();
    if (!schemaName.isEmpty()) {
        IKLR_DatabaseSession* session = m_schema->GetSession();
        TKLR_InterfaceList* schemas = session ? session->GetSchemas() : nullptr;
        // A named schema that is not found ends the call. Falling back to m_schema could open a
        // different object of the same name.
        schema = schemas ? dynamic_cast<IKLR_Schema*>(schemas->ByName(schemaName, QString(), true)) : nullptr;
        if (!schema) return false;
    }
    // 2. the object in the list of its kind, and its editor
    const TKLR_ObjectType type = dependency->GetObjectType();
    static const TKLR_ObjectType opened[] = {otTable,   otView,     otDomain,     otTrigger,   otStoredProcedure,
                                             otStoredFunction, otRole, otSequence, otConstraint, otException,
                                             otExternalFunction};
    // Stored modules appear in the trees but not in this array, so a double click on one opens
    // nothing.
    if (std::find(std::begin(opened), std::end(opened), type) == std::end(opened)) return false;
    TKLR_InterfaceList* list = schema->GetObjectList(type);
    IKLR_BaseInterface* object = list ? list->ByName(dependency->GetName(), QString(), true) : nullptr;
    if (!object) return false;
    // the road completes the relation of triggers and constraints; an open window comes forward
    TObjectEditorRequest request;
    request.Kind = type;
    request.Object = object;
    request.Session = schema->GetSession();
    const TObjectKindRow* row = KLR_ObjectKind(type);
    // A kind without a creator gives false. After this check the result is true, whatever
    // KLR_ShowObjectEditor does with the request.
    if (!row || !row->Create) return false;
    KLR_ShowObjectEditor(request);
    return true;
}
