#include "uTableObjectEditorParts.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtGui/QWheelEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>

#include "KPrompter.h"
#include "fIBSForm.h"
#include "fMessage.h"
#include "uDSAMessage.h"
#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uModuleManager.h"

namespace {

class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The entries of a box that draws objects; grey while the box is disabled
class TObjectEntryDelegate : public QStyledItemDelegate {
public:
    explicit TObjectEntryDelegate(QComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        QColor color = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
        if (!m_box->isEnabled()) color = option.palette.color(QPalette::Disabled, QPalette::Text);
        bool ok = false;
        const int image = index.data(TEditorNameBox::ImageRole).toInt(&ok);
        QString text = index.data(TEditorNameBox::TextRole).toString();
        if (text.isEmpty()) text = index.data(Qt::DisplayRole).toString();
        KLR_DrawObjectEntry(painter, option.rect, ok ? image : -1, text, color);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(16, option.fontMetrics.height()));
        return s;
    }

private:
    QComboBox* m_box;
};

}  // namespace

void KLR_DrawObjectEntry(QPainter* painter, const QRect& rect, int image, const QString& text, const QColor& color) {
    if (TImageList* images = KLR_StdImgList(); images && image >= 0) {
        const QPixmap pixmap = images->Icon(image).pixmap(16, 16);
        painter->drawPixmap(rect.left() + 1, rect.top() + (rect.height() - 16) / 2, pixmap);
    }
    painter->setPen(color);
    painter->drawText(rect.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

TEditorNameBox::TEditorNameBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
}

void TEditorNameBox::SetNaming(bool naming, int maxLength, bool upperCase) {
    if (naming == isEditable()) {
        if (!naming) return;
    } else {
        setEditable(naming);
    }
    if (!naming) {
        setStyleSheet(QString());
        return;
    }
    // A plain text field: the arrow goes with the list
    setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    if (QLineEdit* edit = lineEdit()) {
        edit->setCompleter(nullptr);
        if (maxLength > 0) edit->setMaxLength(maxLength);
        edit->setValidator(upperCase ? new TUpperCaseValidator(edit) : nullptr);
    }
}

int TEditorNameBox::InsertSorted(const QString& text, const QVariant& data) {
    int at = 0;
    while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
    insertItem(at, text, data);
    return at;
}

void TEditorNameBox::SetObjectDrawing(bool on) {
    m_objectDrawing = on;
    setItemDelegate(on ? static_cast<QAbstractItemDelegate*>(new TObjectEntryDelegate(this)) : new QStyledItemDelegate(this));
    update();
}

void TEditorNameBox::paintEvent(QPaintEvent* e) {
    if (!m_objectDrawing || isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int image = -1;
    QString text;
    if (currentIndex() >= 0) {
        bool ok = false;
        image = itemData(currentIndex(), ImageRole).toInt(&ok);
        if (!ok) image = -1;
        text = itemData(currentIndex(), TextRole).toString();
        if (text.isEmpty()) text = itemText(currentIndex());
    } else if (EmptyFace) {
        EmptyFace(image, text);
    }
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    KLR_DrawObjectEntry(&painter, field, image, text, color);
}

void TEditorNameBox::showPopup() {
    if (isEditable()) return;
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
}

void TEditorNameBox::keyPressEvent(QKeyEvent* e) {
    if (isEditable()) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
            e->ignore();
            return;
        default: break;
        }
    }
    QComboBox::keyPressEvent(e);
}

void TEditorNameBox::wheelEvent(QWheelEvent* e) {
    if (isEditable()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

bool KLR_UpperCaseIdentifiers(IKLR_Schema* schema) {
    if (!schema) return false;
    QString option;
    if (auto* session = Supports<IKLR_GUIDatabaseSession>(schema->GetSession()))
        if (KStringList* regOptions = session->GetRegistrationOptions())
            option = regOptions->Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS"));
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    return option == QLatin1String("1") || !options || !options->SupportsGeneralFeature(feMixedCaseIdentifiers);
}

QString KLR_EditorText(const TfrmIBSForm* form, const QString& key, const QString& fallback, const QStringList& args) {
    QString text = form ? form->LanguageText(key) : QString();
    if (text.isEmpty()) text = fallback;
    int from = 0;
    for (const QString& a : args) {
        const int at = int(text.indexOf(QLatin1String("%s"), from));
        if (at < 0) break;
        text.replace(at, 2, a);
        from = at + int(a.size());
    }
    return text;
}

QString KLR_DDLBannerLine(const QString& head) {
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // the long time without its time zone
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    const QDateTime now = QDateTime::currentDateTime();
    return head + QLatin1Char(' ') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), timeFormat.trimmed()) + QStringLiteral(" */");
}

bool KLR_AskPendingChange(QWidget* parent, IKLR_BaseInterface* object, const QString& identifier, const QString& text,
                          const std::function<bool()>& save) {
    switch (DSAIdentsMessageDlg(text, mtConfirmation, mbYesNoCancel, 0, identifier, mrYes, parent)) {
    case mrYes:
        if (TfrmMessage::Execute(object) != mrOk) return false;
        return save && save();
    case mrNo: return true;
    default: return false;
    }
}
