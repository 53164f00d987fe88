#include "fIBFManPerformance.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uKLR_CatalogueRead.h"
#include "uKLR_Statement.h"

namespace {
constexpr int ValueRole = Qt::UserRole + 1;  // the value's index in the list, or -1 for a root
}

TfrmIBFManPerformance::TfrmIBFManPerformance(QWidget* owner, const TIBMonitorFamily& family)
    : TfrmIBSManagementForm(owner), m_family(family) {
    setObjectName(QStringLiteral("frmIBManPerformance"));
    setWindowTitle(tr("Performance Monitor"));
    resize(520, 560);
}

TfrmIBFManagementPerformanceFrame::TfrmIBFManagementPerformanceFrame(QWidget* owner, IKLR_Schema* schema,
                                                                   TKLR_Connection* connection, const TIBMonitorFamily& family)
    : TfrmIBMonitorFrame(owner, schema, connection, family) {
    setObjectName(QStringLiteral("frmIBManagementPerformanceFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vtPerformance = new QTreeWidget(this);
    vtPerformance->setObjectName(QStringLiteral("vtPerformance"));
    vtPerformance->setHeaderLabels({tr("Value"), tr("Current Value"), tr("Highest Value")});
    layout->addWidget(vtPerformance);
}

void TfrmIBFManagementPerformanceFrame::AfterCreate() {
    TfrmIBMonitorFrame::AfterCreate();
    StyleTree(vtPerformance);
    vtPerformance->clear();
    const auto& roots = TPerformanceValues::Roots();
    const auto& all = m_values.All();
    for (int g = 0; g < int(roots.size()); ++g) {
        auto* root = new QTreeWidgetItem(vtPerformance, {roots[g].Caption});
        root->setIcon(0, Image(roots[g].ImageIndex));
        root->setData(0, ValueRole, -1);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].Group == g) {
                auto* node = new QTreeWidgetItem(root, {all[i].Caption});
                node->setData(0, ValueRole, int(i));
            }
    }
    vtPerformance->expandAll();
    vtPerformance->header()->resizeSection(0, 230);
    ShowValues();
}

QString TfrmIBFManagementPerformanceFrame::SQL() const { return IBMonitorSQL::Performance(ServerIsFirebird()); }

void TfrmIBFManagementPerformanceFrame::ShowValues() {
    const auto& all = m_values.All();
    for (int r = 0; r < vtPerformance->topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = vtPerformance->topLevelItem(r);
        for (int c = 0; c < root->childCount(); ++c) {
            QTreeWidgetItem* node = root->child(c);
            const int i = node->data(0, ValueRole).toInt();
            if (i < 0 || size_t(i) >= all.size()) continue;
            node->setText(1, all[size_t(i)].CurrentText);
            node->setText(2, all[size_t(i)].HighestText);
        }
    }
    vtPerformance->viewport()->update();
}

void TfrmIBFManagementPerformanceFrame::Refresh() {
    struct TRepaint {
        TfrmIBFManagementPerformanceFrame* f;
        ~TRepaint() { f->ShowValues(); }
    } repaint{this};
    TKLR_Dataset* q = Dataset();
    if (q->GetActive()) return;
    KLR_ReadCommitted(*this, [&] {
        if (!Transaction()->GetInTransaction()) Transaction()->StartTransaction();
        q->GetSQL().SetText(SQL());
        q->Open();
        if (!q->GetEof())
            for (TPerformanceValue& v : m_values.All()) {
                const int field = q->GetFieldIndex(v.Column);
                const bool isNull = q->FieldIsNull(field);
                v.Update(isNull ? QString() : q->GetFieldAsString(field), isNull);
            }
    });
}
