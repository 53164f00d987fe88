/*
 * Shows the compare options as a check list and converts between its check marks and a
 * TCompareOptions set. Row i of the list stands for entry i of COMPARE_OPTION_ITEMS, and the
 * methods rely on this, so rows must not be sorted, inserted or removed. Defaults and availability
 * are applied separately from building the list, once the schemas are known.
 */
#include "fSchemaCompareOptionsFrame.h"

#include <QtGui/QFont>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include "uSchemaCompareResultModel.h"

TfrmSchemaCompareOptionsFrame::TfrmSchemaCompareOptionsFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmSchemaCompareOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbOptions = new QListWidget(this);
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    layout->addWidget(lbOptions);
    for (const TCompareOptionItem& entry : COMPARE_OPTION_ITEMS) {
        auto* item = new QListWidgetItem(QString::fromUtf8(entry.Text), lbOptions);
        item->setSizeHint(QSize(0, 16));
        // A header gets neither the checkable flag nor a check state, so no box is drawn and a
        // click cannot select it.
        if (entry.Header) {
            item->setFlags(Qt::ItemIsEnabled);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // Connected after the filling loop, so building the rows does not call the handler.
    connect(lbOptions, &QListWidget::itemChanged, this, [this] { lbOptionsClickCheck(); });
}

QListWidgetItem* TfrmSchemaCompareOptionsFrame::Item(int index) const { return lbOptions->item(index); }

void TfrmSchemaCompareOptionsFrame::DoShowHeadersAndDefaults(IKLR_Schema* schema, IKLR_Schema* otherSchema) {
    for (int i = 0; i < COMPARE_OPTION_ITEM_COUNT; ++i)
        if (COMPARE_OPTION_ITEMS[size_t(i)].Header) {
            Item(i)->setFlags(Qt::ItemIsEnabled);
            // An empty value removes the check box; Qt::Unchecked would still draw one.
            Item(i)->setData(Qt::CheckStateRole, QVariant());
        }
    // These three override what an earlier SetOptions chose; the other options keep their marks.
    Item(CompareOptionItemOf(coReverseLookup))->setCheckState(Qt::Unchecked);
    Item(CompareOptionItemOf(coIgnoreCase))->setCheckState(Qt::Checked);
    Item(CompareOptionItemOf(coIgnoreOwner))->setCheckState(Qt::Checked);
    const TCompareOptionAvailability a = CompareOptionAvailability(schema, otherSchema);
    // Without a decision the enabled state of the rows is left as it was.
    if (!a.Decided) return;
    auto enable = [this](TCompareOption option, bool on) {
        QListWidgetItem* item = Item(CompareOptionItemOf(option));
        // Changes the enabled flag alone and keeps the others, so a row that is switched off does
        // not lose its check mark.
        item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    };
    enable(coIgnoreColumnDomain, a.ColumnDomains);
    enable(coTableIncludeTriggers, a.TableTriggers);
    enable(coIgnoreNationalCharDifference, a.NationalChars);
}

TCompareOptions TfrmSchemaCompareOptionsFrame::GetCompareOptions() const {
    TCompareOptions options;
    for (int i = 0; i < COMPARE_OPTION_ITEM_COUNT; ++i) {
        const TCompareOptionItem& entry = COMPARE_OPTION_ITEMS[size_t(i)];
        if (!entry.Header && Item(i)->checkState() == Qt::Checked) options += entry.Option;
    }
    return options;
}

void TfrmSchemaCompareOptionsFrame::SetOptions(TCompareOptions options) {
    for (int i = 0; i < COMPARE_OPTION_ITEM_COUNT; ++i) {
        const TCompareOptionItem& entry = COMPARE_OPTION_ITEMS[size_t(i)];
        if (!entry.Header) Item(i)->setCheckState(options.Contains(entry.Option) ? Qt::Checked : Qt::Unchecked);
    }
}
