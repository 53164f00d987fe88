/*
 * Builds a stack with one page per print option page and fills it from the box table. The pages
 * are added in page order, so the stack index and the page number are the same. A box carries its
 * key as a property, and the later calls use the Boxes vector to turn unchecked boxes into
 * parameters or to find a box by key. Selecting a kind switches the visible page and leaves the
 * boxes as they are.
 */
#include "fPrintOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "uPrintOptions.h"

TfrmPrintOptionsFrame::TfrmPrintOptionsFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmPrintOptionsFrame"));
    pcOptions = new QStackedWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    std::vector<QVBoxLayout*> pageLayouts;
    for (int p = 0; p < KLR_PRINT_OPTION_PAGE_COUNT; ++p) {
        const QString name = KLR_PrintOptionPageName(TPrintOptionPage(p));
        auto* page = new QWidget(pcOptions);
        page->setObjectName(QStringLiteral("ts") + name);
        auto* group = new QGroupBox(KLR_PrintOptionPageCaption(TPrintOptionPage(p)), page);
        group->setObjectName(QStringLiteral("gb") + name);
        auto* pl = new QVBoxLayout(page);
        pl->addWidget(group);
        auto* gl = new QVBoxLayout(group);
        pageLayouts.push_back(gl);
        pcOptions->addWidget(page);
    }
    for (const TPrintOptionBox& box : KLR_PrintOptionBoxes()) {
        // box.Page indexes the layouts, which were pushed in page order; the parent widget of that
        // layout is the group box of the page.
        QVBoxLayout* gl = pageLayouts[size_t(box.Page)];
        auto* check = new QCheckBox(QLatin1String(box.Caption), gl->parentWidget());
        check->setObjectName(QStringLiteral("chk") + KLR_PrintOptionPageName(box.Page) + QLatin1String(box.Key));
        check->setChecked(true);
        check->setEnabled(KLR_PrintOptionEnabled(box, schema));
        check->setProperty("klrPrintKey", QLatin1String(box.Key));
        gl->addWidget(check);
        Boxes.push_back(check);
    }
    for (QVBoxLayout* gl : pageLayouts) gl->addStretch();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pcOptions);
}

const QStringList& TfrmPrintOptionsFrame::GetOptions() {
    m_options.clear();
    // The loop covers the boxes of the hidden pages too; these start checked and add nothing until
    // one is unchecked.
    for (QCheckBox* box : Boxes)
        if (!box->isChecked()) m_options << box->property("klrPrintKey").toString() + QStringLiteral("=1");
    return m_options;
}

void TfrmPrintOptionsFrame::ShowOptionsForObjectType(TKLR_ObjectType objectType) {
    TPrintOptionPage page;
    if (KLR_PrintOptionPageOf(objectType, page)) pcOptions->setCurrentIndex(int(page));
}

QCheckBox* TfrmPrintOptionsFrame::BoxFor(const QString& key) const {
    // A key used on two pages gives the box that comes first in Boxes.
    for (QCheckBox* box : Boxes)
        if (box->property("klrPrintKey").toString() == key) return box;
    return nullptr;
}
