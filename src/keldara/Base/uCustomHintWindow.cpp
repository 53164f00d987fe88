/*
 * Shows hint windows in place of Qt's standard tool tips. An application-wide event filter catches
 * each tool tip event, looks up the hint text through the control's parents and offers it to the
 * registered providers in turn, then to the //MULTI handler. When one accepts, the filter creates
 * the window class asked for, which measures itself, takes over the data list and paints.
 * Measuring has to come before painting, because it stores the text, the list and the column
 * widths that painting reads. The list of providers and the current window are shared by the whole
 * program.
 */
#include "uCustomHintWindow.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

namespace {
// Only the first bar splits: "Save|Saves the script" has it at 4 and gives "Save" and "Saves the
// script". A //MULTI text is never cut, so it may contain bars.
std::pair<QString, QString> SplitHint(const QString& hint) {
    const int bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0 || hint.startsWith(QLatin1String("//MULTI"), Qt::CaseInsensitive)) return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}
}  // namespace

void KLR_SetHint(QWidget* control, const QString& hint) {
    const auto [shortHint, longHint] = SplitHint(hint);
    // The tool tip keeps only the short half, so the whole text is stored too; the filter needs it
    // to see the //MULTI marker and to pass it to providers.
    control->setProperty("Hint", hint);
    control->setToolTip(shortHint);
    control->setStatusTip(longHint);
}

void KLR_SetHint(QAction* action, const QString& hint) {
    const auto [shortHint, longHint] = SplitHint(hint);
    action->setProperty("Hint", hint);
    action->setToolTip(shortHint);
    action->setStatusTip(longHint);
}

// A "Hint" property that was set to an empty text still counts as valid, so the tool tip is not
// consulted then.
QString KLR_HintOf(const QWidget* control) {
    const QVariant hint = control->property("Hint");
    return hint.isValid() ? hint.toString() : control->toolTip();
}

// ---- hint windows -----------------------------------------------------------------------------

TCustomHintWindow::TCustomHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    // close() also frees the window, so one that gets closed must have been created with new, and
    // nobody else may delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
}

TCustomHintWindow::~TCustomHintWindow() = default;

QFont TCustomHintWindow::BoldFont() const {
    QFont f = font();
    f.setBold(true);
    return f;
}

QRect TCustomHintWindow::CalcHintRect(int maxWidth, const QString& hint, KStringList* data) {
    TakeData(data);
    m_hint = hint;
    // The height of 0 doesn't limit the result, only the width wraps. A text of 100 by 15 pixels
    // gives a window of 106 by 17; Paint's margins leave 102 by 15 of it.
    QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap, hint);
    return QRect(0, 0, r.width() + 6, r.height() + 2);
}

void TCustomHintWindow::Paint(QPainter& p) {
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(rect().adjusted(2, 1, -2, -1), Qt::TextWordWrap, m_hint);
}

void TCustomHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    Paint(p);
}

void TCustomHintWindow::ActivateHint(const QPoint& at, const QString& hint, KStringList* data) {
    // Without a screen, 800 pixels stand in as the wrapping width.
    const QRect r = CalcHintRect(screen() ? screen()->availableGeometry().width() : 800, hint, data);
    setGeometry(QRect(at, r.size()));
    show();
    update();
}

// Calls Paint directly, so the picture has the text on white, without the background and frame
// that paintEvent adds.
QImage TCustomHintWindow::Render() {
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font());
    Paint(p);
    return image;
}

QRect TPropertySheetHintWindow::CalcHintRect(int maxWidth, const QString& hint, KStringList* data) {
    // The base class stores nil as the list, dropping an earlier one, and Paint then falls back to
    // plain text as well.
    if (!data) return TCustomHintWindow::CalcHintRect(maxWidth, hint, nullptr);
    QRect r(0, 0, maxWidth, 0);
    TakeData(data);
    m_hint = hint;
    const QFontMetrics normal(font()), bold(BoldFont());
    const QFontMetrics* last = &normal;
    m_nameWidth = m_valueWidth = 0;
    for (int i = 0; i < m_data->Count(); ++i) {
        const QString name = m_data->Names(i);
        last = name == QLatin1String("Alias") || name == QLatin1String("Header") ? &bold : &normal;
        m_nameWidth = qMax(m_nameWidth, last->horizontalAdvance(name));
    }
    for (int i = 0; i < m_data->Count(); ++i) m_valueWidth = qMax(m_valueWidth, last->horizontalAdvance(m_data->ValueFromIndex(i)));
    m_separatorWidth = last->horizontalAdvance(QStringLiteral(" : "));
    // The title is still a line of the list here, so this height includes room for it.
    const QRect text = normal.boundingRect(r, Qt::TextWordWrap, m_data->Text().trimmed());
    // Names of 60, values of 80 and a separator of 12 pixels make a window 162 wide.
    r.setWidth(m_nameWidth + m_valueWidth + m_separatorWidth + 10);
    r.setHeight(text.height() + 2);
    return r;
}

void TPropertySheetHintWindow::Paint(QPainter& p) {
    if (!m_data) return TCustomHintWindow::Paint(p);
    const QRect area = rect().adjusted(2, 2, -2, -2);
    p.setPen(palette().color(QPalette::ToolTipText));
    // The title: "Alias", else "Header"; its line is not a row
    QString title = m_data->Values(QStringLiteral("Alias"));
    int at = -1;
    if (!title.isEmpty()) {
        at = m_data->IndexOfName(QStringLiteral("Alias"));
    } else {
        title = m_data->Values(QStringLiteral("Header"));
        if (!title.isEmpty()) at = m_data->IndexOfName(QStringLiteral("Header"));
    }
    // The title is taken out only while the rows are drawn, so that it doesn't appear a second
    // time among them.
    if (at >= 0) m_data->Delete(at);
    int top = area.top();
    p.setFont(BoldFont());
    const int lineHeight = QFontMetrics(p.font()).height();
    p.drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop, title);
    top += lineHeight;
    p.setFont(font());
    const int rowHeight = QFontMetrics(font()).height();
    for (int i = 0; i < m_data->Count(); ++i) {
        const int h = rowHeight;
        // Drawing at a point places the text's baseline there, hence the ascent added to the top
        // of the row.
        p.drawText(QPoint(area.left(), top + QFontMetrics(font()).ascent()), m_data->Names(i));
        p.drawText(QPoint(area.left() + m_nameWidth, top + QFontMetrics(font()).ascent()), QStringLiteral(" : "));
        p.drawText(QPoint(area.left() + m_nameWidth + m_separatorWidth, top + QFontMetrics(font()).ascent()),
                   m_data->ValueFromIndex(i));
        top += h;
    }
    // The title's line goes back first, so that a repaint draws the same
    if (at >= 0) m_data->Insert(0, QStringLiteral("Alias=") + title);
}

namespace {
// The marker needs text after it: "/BName" is marked, "/B" alone is not. The kind is written only
// on a match, so the caller's value stays as it was otherwise.
bool IsMarked(const QString& line, bool anyCase, QChar* kind) {
    if (line.size() <= 2 || line[0] != QLatin1Char('/')) return false;
    const QChar c = anyCase ? line[1].toUpper() : line[1];
    if (c == QLatin1Char('B') || (anyCase && c == QLatin1Char('H'))) {
        if (kind) *kind = c;
        return true;
    }
    return false;
}
}  // namespace

QRect TMultilineHintWindow::CalcHintRect(int maxWidth, const QString& hint, KStringList* data) {
    if (!data) return TCustomHintWindow::CalcHintRect(maxWidth, hint, nullptr);
    QRect r(0, 0, maxWidth, 0);
    TakeData(data);
    m_hint = hint;
    const QFontMetrics normal(font()), bold(BoldFont());
    int width = 0;
    for (const QString& line : m_data->Lines())
        width = qMax(width, (IsMarked(line, false, nullptr) ? bold : normal).horizontalAdvance(line));
    // A line of 400 pixels is limited to 250 and wraps, which the height below allows for; the
    // window becomes 264 wide.
    width = qMin(width, MaxTextWidth);
    const QRect text = normal.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, m_data->Text().trimmed());
    r.setWidth(width + 14);
    r.setHeight(text.height() + 8);
    return r;
}

void TMultilineHintWindow::Paint(QPainter& p) {
    if (!m_data) return TCustomHintWindow::Paint(p);
    QRect area = rect().adjusted(4, 4, -4, -4);
    p.setPen(palette().color(QPalette::ToolTipText));
    for (QString line : m_data->Lines()) {
        QChar kind;
        QFont f = font();
        if (IsMarked(line, true, &kind)) {
            f.setBold(true);
            line = line.mid(2);
        }
        p.setFont(f);
        const QFontMetrics fm(f);
        QRect drawn;
        if (kind == QLatin1Char('H')) p.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line, &drawn);
        else p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line, &drawn);
        // An empty line has no drawn height to go by, so it takes one line of its font and blank
        // lines keep their space.
        const int h = drawn.height() > 0 && !line.isEmpty() ? drawn.height() : fm.height();
        area.setTop(area.top() + h);
    }
}

// ---- ShowMultilineHint and the filter --------------------------------------------------------

void ShowMultilineHint(THintInfo& info, QString& hintText, bool& canShow) {
    QString text;
    for (QWidget* w = info.HintControl; w && text.isEmpty(); w = w->parentWidget()) text = KLR_HintOf(w);
    if (text.isEmpty()) return;
    // Cuts off the seven characters of "//MULTI".
    const QString rest = text.mid(7);
    auto* list = new KStringList;
    list->SetText(rest);
    hintText = rest;
    info.HintPos = QCursor::pos() + QPoint(0, 20);
    info.HintWindowClass = THintWindowClass::Multiline;
    // A provider that declined may have left a list behind; it is freed before being replaced.
    delete info.HintData;
    info.HintData = list;
    info.HintStr = list->Text();
    info.ReshowTimeout = 1000;
    canShow = true;
}

namespace {
struct TProviderEntry {
    // Becomes null when the owner is destroyed, and the provider is no longer called from then on.
    QPointer<QObject> Owner;
    THintProvider Provider;
};
QList<TProviderEntry>& Providers() {
    static QList<TProviderEntry> list;
    return list;
}
QPointer<TCustomHintWindow>& CurrentHint() {
    static QPointer<TCustomHintWindow> w;
    return w;
}

class THintFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) return ToolTip(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
        if ((event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) && CurrentHint()) CurrentHint()->close();
        return false;
    }

private:
    bool ToolTip(QWidget* control, QHelpEvent* e) {
        THintInfo info;
        info.HintControl = control;
        info.CursorPos = e->globalPos();
        info.HintPos = e->globalPos() + QPoint(0, 20);
        QString hint;
        for (QWidget* w = control; w && hint.isEmpty(); w = w->parentWidget()) hint = KLR_HintOf(w);
        info.HintStr = hint;
        bool handled = false;
        // Providers run in the order they were added and the first to answer true wins. The window
        // shows info.HintStr; a change to hint alone reaches only later providers and the //MULTI
        // test.
        for (const TProviderEntry& entry : Providers())
            if (entry.Owner && entry.Provider(control, info, hint)) {
                handled = true;
                break;
            }
        if (!handled && hint.startsWith(QLatin1String("//MULTI"), Qt::CaseInsensitive)) {
            bool canShow = false;
            ShowMultilineHint(info, hint, canShow);
            handled = canShow;
        }
        if (!handled) {
            delete info.HintData;
            return false;  // the standard tool tip
        }
        if (CurrentHint()) CurrentHint()->close();
        TCustomHintWindow* window = nullptr;
        switch (info.HintWindowClass) {
        case THintWindowClass::PropertySheet: window = new TPropertySheetHintWindow; break;
        case THintWindowClass::Multiline: window = new TMultilineHintWindow; break;
        default: window = new TCustomHintWindow; break;
        }
        QToolTip::hideText();
        // From here the window owns the list.
        window->ActivateHint(info.HintPos, info.HintStr, info.HintData);
        CurrentHint() = window;
        // Gone with the mouse (leave, press) or, as a tool tip, after ten seconds
        QTimer::singleShot(10000, window, &QWidget::close);
        // Consumes the event, so that Qt doesn't show its own tool tip as well.
        return true;
    }
};
}  // namespace

void KLR_AddHintProvider(QObject* owner, THintProvider provider) {
    // Entries of destroyed owners are removed here, at the next registration.
    Providers().removeIf([](const TProviderEntry& e) { return !e.Owner; });
    Providers().append({owner, std::move(provider)});
}

// Has to run after the application object exists, otherwise it does nothing. Further calls have no
// effect while the filter lives.
void KLR_InstallHintFilter() {
    static QPointer<THintFilter> filter;
    if (filter || !qApp) return;
    filter = new THintFilter(qApp);
    qApp->installEventFilter(filter);
}

TCustomHintWindow* KLR_CurrentHintWindow() { return CurrentHint(); }
