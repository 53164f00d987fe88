#include "uEditorDropTexts.h"

#include "tvSettings.h"
#include "uCatalogs.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uSettings.h"

const QString TEditorDragMimeData::MimeType = QStringLiteral("application/x-keldara-editor-drag");

TEditorDragMimeData::TEditorDragMimeData() = default;

bool TEditorDragMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == MimeType || QMimeData::hasFormat(mimeType);
}

QStringList TEditorDragMimeData::formats() const {
    QStringList f = QMimeData::formats();
    if (!f.contains(MimeType)) f.prepend(MimeType);
    return f;
}

const TEditorDragMimeData* EDITORDRAGDROP_Payload(const QMimeData* data) {
    return dynamic_cast<const TEditorDragMimeData*>(data);
}

bool EDITORDRAGDROP_Accepts(const QMimeData* data) {
    const TEditorDragMimeData* p = EDITORDRAGDROP_Payload(data);
    return p && p->SourceTag < -1;
}

QString EDITORDRAGDROP_CatalogText(const TCatalogItem* item, int column, const QString& lineBreak) {
    if (!item || item->GetItemType() != ciCodeItem) return QString();
    const auto* code = static_cast<const TCatalogCodeItem*>(item);
    const QString indent(qMax(column, 0), QLatin1Char(' '));
    QString text;
    for (int i = 0; i < code->Lines.size(); ++i) {
        if (i > 0) text += indent;
        text += code->Lines[i] + lineBreak;
    }
    return text;
}

QString EDITORDRAGDROP_JoinNames(const QStringList& names, int column, const QString& prefix, const QString& lineBreak) {
    const QString separator = QStringLiteral(", ") + lineBreak + QString(qMax(column, 0), QLatin1Char(' ')) + prefix;
    QString text;
    for (int i = 0; i < names.size(); ++i) text += (i == 0 ? prefix : separator) + names[i];
    return text;
}

namespace {

QStringList ParameterNames(IKLR_BaseInterface* routine, bool inputs) {
    QStringList names;
    if (auto* proc = Supports<IKLR_StoredProcedure>(routine)) {
        const int n = inputs ? proc->GetInputCount() : proc->GetOutputCount();
        for (int i = 0; i < n; ++i) {
            IKLR_RoutineParameter* p = inputs ? proc->GetInputParameter(i) : proc->GetOutputParameter(i);
            if (p) names << p->GetName();
        }
        return names;
    }
    auto* func = Supports<IKLR_StoredFunction>(routine);
    KLR_ASSERT(func, "uEditorDragDrop", "The parent of a parameter folder must be a stored procedure or function");
    if (inputs)
        for (int i = 0; i < func->GetInputCount(); ++i)
            if (IKLR_RoutineParameter* p = func->GetInputParameter(i)) names << p->GetName();
    return names;  // a function's result is no output parameter
}

}  // namespace

QString EDITORDRAGDROP_NavigatorText(const TDragNavNode& node, int column, const QString& prefix,
                                     const QString& lineBreak) {
    if (node.Kind == KLR_NAVKIND_INPUTPARAMS || node.Kind == KLR_NAVKIND_OUTPUTPARAMS) {
        KLR_ASSERT(node.ParentObject, "uEditorDragDrop", "A parameter folder without its routine");
        return EDITORDRAGDROP_JoinNames(ParameterNames(node.ParentObject, node.Kind == KLR_NAVKIND_INPUTPARAMS), column,
                                        prefix, lineBreak);
    }
    if (node.Objects && node.Objects->ObjectType() == otColumn) {
        QStringList names;
        for (int i = 0; i < node.Objects->Count(); ++i)
            if (IKLR_BaseInterface* o = node.Objects->Get(i)) names << o->GetName();
        return EDITORDRAGDROP_JoinNames(names, column, prefix, lineBreak);
    }
    return prefix + node.Name;
}

QString EDITORDRAGDROP_CaptionsText(const QStringList& captions, int column, const QString& prefix, bool feedLine,
                                    const QString& lineBreak) {
    const QString separator =
        feedLine ? QStringLiteral(", ") + lineBreak + QString(qMax(column, 0), QLatin1Char(' ')) : QStringLiteral(", ");
    QString text;
    for (int i = 0; i < captions.size(); ++i) text += (i == 0 ? QString() : separator) + prefix + captions[i];
    return text;
}

QString EDITORDRAGDROP_DropText(const TEditorDragMimeData& payload, int column, const QString& prefix, bool feedLine,
                                const QString& lineBreak) {
    switch (payload.SourceTag) {
    case KLR_DRAGSOURCE_CATALOG: return EDITORDRAGDROP_CatalogText(payload.CatalogItem, column, lineBreak);
    case KLR_DRAGSOURCE_NAVIGATOR:
        return payload.HasNode ? EDITORDRAGDROP_NavigatorText(payload.Node, column, prefix, lineBreak) : QString();
    case KLR_DRAGSOURCE_OBJECTLIST:
        return EDITORDRAGDROP_CaptionsText(payload.Captions, column, prefix, feedLine, lineBreak);
    default: return QString();
    }
}

bool EDITORDRAGDROP_DescribeDragFeedLine() {
    if (!SettingsAssigned()) return true;
    try {
        return Settings().GetSettingByName(QStringLiteral("DescribeDragFeedLine")).AsBoolean();
    } catch (const std::exception&) {
        return true;  // the setting's default until the program declares it
    }
}

bool EDITORDRAGDROP_TakesColumns(const TEditorDragMimeData* payload) {
    if (!payload) return false;
    if (payload->SourceTag == KLR_DRAGSOURCE_NAVIGATOR) return payload->HasNode;
    return payload->SourceTag == KLR_DRAGSOURCE_OBJECTLIST && !payload->Objects.empty();
}

std::vector<IKLR_Column*> EDITORDRAGDROP_NodeColumns(const TDragNavNode& node) {
    std::vector<IKLR_Column*> columns;
    if (node.Objects && node.Objects->ObjectType() == otColumn) {
        for (int i = 0; i < node.Objects->Count(); ++i)
            if (auto* c = Supports<IKLR_Column>(node.Objects->Get(i))) columns.push_back(c);
    } else if (auto* relation = Supports<IKLR_Relation>(node.Object)) {
        if (TKLR_InterfaceList* list = relation->GetColumns())
            for (int i = 0; i < list->Count(); ++i)
                if (auto* c = Supports<IKLR_Column>(list->Get(i))) columns.push_back(c);
    } else if (auto* c = Supports<IKLR_Column>(node.Object)) {
        columns.push_back(c);
    }
    return columns;
}

std::vector<IKLR_Column*> EDITORDRAGDROP_ObjectColumns(const std::vector<IKLR_BaseInterface*>& objects) {
    std::vector<IKLR_Column*> columns;
    for (IKLR_BaseInterface* o : objects)
        if (auto* c = Supports<IKLR_Column>(o); c && o->GetObjectType() == otColumn) columns.push_back(c);
    return columns;
}
