#include "fIBManMemory.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "GradProgress.h"
#include "uIBMonitorKinds.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Statement.h"

// ---- one panel ----------------------------------------------------------------------------------

TfrmIBMemoryFrame::TfrmIBMemoryFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("frmIBMemoryFrame"));
    setFixedSize(154, 143);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setAutoFillBackground(true);
    QPalette p = lblCaption->palette();
    p.setColor(QPalette::Window, QColor(0x0A, 0x24, 0x6A));
    p.setColor(QPalette::WindowText, Qt::white);
    lblCaption->setPalette(p);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    lblCaption->setFixedHeight(18);
    layout->addWidget(lblCaption);

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    gpUsage = new TGradProgress(this);
    gpUsage->setObjectName(QStringLiteral("gpUsage"));
    gpUsage->SetStyle(TGradProgress::gsVertical);
    gpUsage->SetStartColor(0xFF0000);  // blue
    gpUsage->SetEndColor(0x0000FF);    // to red
    gpUsage->SetBackColor(0x504840);   // dark, so that the white percentage reads on the empty part
    gpUsage->SetMaxValue(0);
    gpUsage->SetShowPercent(true);
    gpUsage->setFixedWidth(34);
    body->addWidget(gpUsage);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    auto value = [this, grid](int row, const QString& caption, const char* name) {
        auto* l = new QLabel(caption, this);
        auto* v = new QLabel(QStringLiteral("0"), this);
        v->setObjectName(QLatin1String(name));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(v, row, 1);
        return v;
    };
    lblTotal = value(0, tr("Total"), "lblTotal");
    lblFree = value(1, tr("Free"), "lblFree");
    lblExt = value(2, tr("Ext."), "lblExt");
    lblStack = value(3, tr("Stack"), "lblStack");
    lblBB = value(4, tr("BB"), "lblBB");
    lblBS = value(5, tr("BS"), "lblBS");
    lblTotal->setText(IBMemorySizeText(0));
    lblFree->setText(IBMemorySizeText(0));
    lblExt->setText(IBMemorySizeText(0));
    body->addLayout(grid, 1);
    layout->addLayout(body, 1);
}

void TfrmIBMemoryFrame::SetCaption(const QString& value) { lblCaption->setText(value); }
QString TfrmIBMemoryFrame::GetCaption() const { return lblCaption->text(); }

void TfrmIBMemoryFrame::SetTotal(qint64 bytes) {
    m_total = bytes;
    gpUsage->SetMaxValue(bytes);
    lblTotal->setText(IBMemorySizeText(bytes));
}

void TfrmIBMemoryFrame::SetFree(qint64 bytes) {
    gpUsage->SetPosition(std::max<qint64>(0, m_total - bytes));
    lblFree->setText(IBMemorySizeText(bytes));
}

void TfrmIBMemoryFrame::SetExt(qint64 bytes) { lblExt->setText(IBMemorySizeText(bytes)); }
void TfrmIBMemoryFrame::SetStack(qint64 count) { lblStack->setText(QString::number(count)); }
void TfrmIBMemoryFrame::SetBB(qint64 count) { lblBB->setText(QString::number(count)); }
void TfrmIBMemoryFrame::SetBS(qint64 count) { lblBS->setText(QString::number(count)); }

// ---- the window and its frame --------------------------------------------------------------------

TfrmIBManMemory::TfrmIBManMemory(QWidget* owner) : TfrmIBSManagementForm(owner) {
    setObjectName(QStringLiteral("frmIBManMemory"));
    setWindowTitle(tr("Memory Monitor"));
    resize(660, 380);
}

TfrmIBManagementMemoryFrame::TfrmIBManagementMemoryFrame(QWidget* owner, IKLR_Schema* schema, TKLR_Connection* connection)
    : TfrmIBMonitorFrame(owner, schema, connection, IBMonitorFamily()) {
    setObjectName(QStringLiteral("frmIBManagementMemoryFrame"));
    setMinimumSize(636, 322);
}

void TfrmIBManagementMemoryFrame::AfterCreate() {
    TfrmIBMonitorFrame::AfterCreate();
    for (const TMemoryPanelInfo& info : MemoryPanels()) {
        auto* panel = new TfrmIBMemoryFrame(this);
        panel->setObjectName(QStringLiteral("MemoryPanel_") + info.Type);
        panel->SetCaption(info.Type);
        panel->move(info.Left, info.Top);
        panel->setToolTip(info.Hint());
        m_panels[info.Type.toUpper()] = panel;
    }
}

TfrmIBMemoryFrame* TfrmIBManagementMemoryFrame::Panel(const QString& type) const {
    const auto it = m_panels.find(type.trimmed().toUpper());
    return it == m_panels.end() ? nullptr : it->second;
}

void TfrmIBManagementMemoryFrame::Refresh() {
    TKLR_Dataset* q = Dataset();
    if (q->GetActive()) return;
    KLR_ReadCommitted(*this, [&] {
        if (!Transaction()->GetInTransaction()) Transaction()->StartTransaction();
        q->GetSQL().SetText(IBMonitorSQL::Memory());
        q->Open();
        auto integer = [q](const char* name) -> qint64 {
            const int i = q->GetFieldIndex(QLatin1String(name));
            return q->FieldIsNull(i) ? 0 : q->GetFieldAsInt64(i);
        };
        while (!q->GetEof()) {
            if (TfrmIBMemoryFrame* panel = Panel(q->GetFieldAsString(q->GetFieldIndex(QStringLiteral("tmp$type"))))) {
                panel->SetTotal(integer("total_mem"));
                panel->SetFree(integer("free_mem"));
                panel->SetExt(integer("extend_by"));
                panel->SetStack(integer("free_stack_nodes"));
                panel->SetBB(integer("free_bitmap_buckets"));
                panel->SetBS(integer("free_bitmap_segments"));
            }
            q->Next();
        }
    });
}
